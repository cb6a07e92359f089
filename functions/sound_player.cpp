/*
 * Plays one sound file at a time through SDL_mixer, which is bound lazily the first time a sound
 * is started. A single static Player holds whether the output is open, the loaded music and its
 * length. Start frees any previous music, opens the output (falling back to the dummy driver),
 * then loads the file and plays it once. WaitAndClose blocks while serving events, then frees the
 * music. The output stays open between sounds and closes only when the player is destroyed.
 */
#include "functions/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>

#include "unit_support/event_waits.h"
#include "unit_support/lazy_library.h"

namespace sound_player {
namespace {

// SDL and SDL_mixer, opened at the first sound.
#define TRESSALY_MIXER_FUNCTIONS(X)                                                         \
  X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_SetHint) X(SDL_SetHintWithPriority)       \
  X(SDL_GetError) X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_LoadMUS) \
  X(Mix_FreeMusic) X(Mix_PlayMusic) X(Mix_HaltMusic) X(Mix_PlayingMusic)                   \
  X(Mix_MusicDuration) X(Mix_GetMusicPosition)

// One pointer for each function in the list. The bindings use the same macro list, so the members
// and bindings always match.
struct MixerApi {
  TRESSALY_MIXER_FUNCTIONS(TRESSALY_LAZY_POINTER)
};

LazyFunctions<MixerApi>& Mixer() {
  // The static is built once; the library itself is opened only when Load is called.
  static LazyFunctions<MixerApi> mixer("libSDL2_mixer-2.0.so.0", [](LazyLibrary& library, MixerApi& api, QString& problem) {
    return library.Bind({TRESSALY_MIXER_FUNCTIONS(TRESSALY_LAZY_BINDING)}, problem);
  });
  return mixer;
}

struct Player {
  bool outputOpen = false;
  Mix_Music* music = nullptr;
  // -1 means the length is unknown or no music is loaded.
  qint64 lengthMs = -1;

  // Shuts down in reverse order of opening: the music, then the audio device, the mixer, and the
  // SDL audio subsystem.
  ~Player() {
    Close();
    if (outputOpen) {
      Mixer()->Mix_CloseAudio();
      Mixer()->Mix_Quit();
      Mixer()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  bool TryOutput() {
    // Sound libraries probing for devices write their complaints straight to stderr, where
    // console mode reports the error that stops a run; keep them out while the output opens.
    const int savedStderr = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // stderr is redirected only when both descriptors opened. The same condition guards restoring
    // it below.
    if (savedStderr >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    bool opened = Mixer()->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // 44100 Hz, stereo, 2048-sample chunks. If the mixer fails, the subsystem is quit so a second
    // attempt starts clean.
    if (opened && Mixer()->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
      Mixer()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
      opened = false;
    }
    if (savedStderr >= 0 && null >= 0) dup2(savedStderr, STDERR_FILENO);
    if (null >= 0) close(null);
    if (savedStderr >= 0) close(savedStderr);
    return opened;
  }

  bool OpenOutput(QString& problem) {
    // Repeated calls reuse the output that is already open.
    if (outputOpen) return true;
    if (!Mixer().Load(problem)) return false;
    // The console host owns Ctrl+C; SDL must not take the signal handlers.
    Mixer()->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!TryOutput()) {
      // No usable device: play on the dummy output, which keeps real time silently.
      Mixer()->SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
      if (!TryOutput()) {
        problem = QString::fromUtf8(Mixer()->SDL_GetError());
        return false;
      }
    }
    Mixer()->Mix_Init(MIX_INIT_MP3);
    outputOpen = true;
    return true;
  }

  void Close() {
    if (!music) return;
    Mixer()->Mix_HaltMusic();
    Mixer()->Mix_FreeMusic(music);
    music = nullptr;
    lengthMs = -1;
  }
};

Player& ThePlayer() {
  Mixer();  // made first, so that it outlives the player, which closes the output at the end
  static Player player;
  return player;
}

}  // namespace

void Close() {
  ThePlayer().Close();
}

bool Start(const QString& path, QString& problem) {
  Player& p = ThePlayer();
  // Frees the previous music before anything else, so a failure below leaves nothing loaded.
  p.Close();
  if (!p.OpenOutput(problem)) return false;
  p.music = Mixer()->Mix_LoadMUS(QFile::encodeName(path).constData());
  if (!p.music) {
    problem = QString::fromUtf8(Mixer()->SDL_GetError());
    return false;
  }
  const double seconds = Mixer()->Mix_MusicDuration(p.music);
  // Rounded to the nearest millisecond; for example, 3.2004 s gives 3200. A negative duration
  // means unknown and is stored as -1.
  p.lengthMs = seconds >= 0 ? qint64(seconds * 1000 + 0.5) : -1;
  // A loop count of 0 plays the music once.
  if (Mixer()->Mix_PlayMusic(p.music, 0) != 0) {
    problem = QString::fromUtf8(Mixer()->SDL_GetError());
    p.Close();
    return false;
  }
  return true;
}

qint64 LengthMs() {
  return ThePlayer().lengthMs;
}

bool Playing() {
  return ThePlayer().music && Mixer()->Mix_PlayingMusic() != 0;
}

void WaitAndClose() {
  Player& p = ThePlayer();
  if (!p.music) return;
  QElapsedTimer timer;
  timer.start();
  // With a known length, waits by the clock in slices of at most 50 ms. For example, 120 ms gives
  // waits of 50, 50 and about 20 ms. This branch does not ask whether playback has ended.
  if (p.lengthMs >= 0) {
    for (qint64 left = p.lengthMs; left > 0; left = p.lengthMs - timer.elapsed())
      ServeEventsFor(std::min<qint64>(left, 50));
  } else {
    // With an unknown length, waits while the music plays, but stops once the position has not
    // changed for 2 seconds.
    double position = Mixer()->Mix_GetMusicPosition(p.music);
    qint64 lastProgress = 0;
    while (Mixer()->Mix_PlayingMusic() && timer.elapsed() - lastProgress < 2000) {
      ServeEventsFor(20);
      const double now = Mixer()->Mix_GetMusicPosition(p.music);
      if (now != position) {
        position = now;
        lastProgress = timer.elapsed();
      }
    }
  }
  p.Close();
}

}  // namespace sound_player
