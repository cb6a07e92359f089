#include "unit_support/event_waits.h"

#include <poll.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "engine/run_host.h"

namespace {

// How often a wait wakes without events: to look at the Pause key (Ctrl+C arrives as a signal,
// which wakes nothing) and at the time.
constexpr qint64 kLookMs = 20;

WaitEnd Wait(qint64 ms, int fd, bool pauseEnds) {
  QElapsedTimer clock;
  clock.start();
  const auto paused = [&] { return pauseEnds && Host().PauseRequested(); };
  if (!QCoreApplication::instance()) {
    // No event loop to serve (tools and tests without an application object).
    for (qint64 left = ms; left > 0; left = ms - clock.elapsed()) {
      if (paused()) return WaitEnd::Paused;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, fd >= 0 ? 1 : 0, int(std::min(left, kLookMs))) > 0) return WaitEnd::Readable;
    }
    return WaitEnd::TimeUp;
  }
  bool readable = false;
  std::optional<QSocketNotifier> notifier;
  if (fd >= 0) {
    notifier.emplace(qintptr(fd), QSocketNotifier::Read);
    QObject::connect(&*notifier, &QSocketNotifier::activated, [&] {
      readable = true;
      notifier->setEnabled(false);
    });
  }
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  for (;;) {
    if (paused()) return WaitEnd::Paused;
    if (readable) return WaitEnd::Readable;
    const qint64 left = ms - clock.elapsed();
    if (left <= 0) return WaitEnd::TimeUp;
    wake.start(int(std::min(left, kLookMs)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace

void ServeEventsFor(qint64 ms) { Wait(ms, -1, false); }

WaitEnd WaitServingEvents(qint64 ms, int readableFd) { return Wait(ms, readableFd, true); }
