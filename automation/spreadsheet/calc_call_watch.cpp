#include "automation/spreadsheet/calc_call_watch.h"

#include "engine/run_host.h"

namespace {

using namespace std::chrono_literals;

// How often a running call looks at the Pause key, and how long it runs before a pause cuts
// it: an ordinary call answers within milliseconds and is left to finish, so that Pause
// between two calls never costs the connection.
constexpr auto kPauseLook = 50ms;
constexpr auto kPauseGrace = 300ms;

}  // namespace

CallWatch::CallWatch() : thread_([this] { Watch(); }) {}

CallWatch::~CallWatch() {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CallWatch::Arm(int limitMs, std::function<void()> cut) {
  {
    std::lock_guard lock(mutex_);
    cut_ = std::move(cut);
    limitMs_ = limitMs;
    armedAt_ = std::chrono::steady_clock::now();
    outcome_ = Outcome::Answered;
  }
  changed_.notify_all();
}

CallWatch::Outcome CallWatch::Disarm() {
  std::lock_guard lock(mutex_);
  cut_ = nullptr;
  return outcome_;
}

void CallWatch::Watch() {
  std::unique_lock lock(mutex_);
  while (!quitting_) {
    if (!cut_) {
      changed_.wait(lock);
      continue;
    }
    changed_.wait_for(lock, kPauseLook);
    if (!cut_) continue;
    const auto running = std::chrono::steady_clock::now() - armedAt_;
    if (limitMs_ > 0 && running >= std::chrono::milliseconds(limitMs_)) outcome_ = Outcome::TimedOut;
    else if (running >= kPauseGrace && Host().PauseRequestedFromAnyThread()) outcome_ = Outcome::Paused;
    else continue;
    // Cut once: the call comes back with an exception and disarms the watch.
    std::function<void()> cut = std::move(cut_);
    cut_ = nullptr;
    cut();
  }
}
