// A watch over the calls into the office suite. UNO calls over the bridge are synchronous: a
// stopped or hung office would hold the program (and Ctrl+C) for ever. While a call is armed, a
// thread of the watch waits beside it; when the call outlasts its time limit, or the user asks
// for a pause while it is still running, the watch cuts the connection, and the pending call
// returns with an exception (the bridge is disposed of under it).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class CallWatch {
 public:
  enum class Outcome { Answered, TimedOut, Paused };

  CallWatch();
  ~CallWatch();
  CallWatch(const CallWatch&) = delete;
  CallWatch& operator=(const CallWatch&) = delete;

  // Watches one call: `cut` runs on the watch's thread after `limitMs` (0: no limit), or once
  // the call has run a moment and a pause is asked for (the host's Pause key, Ctrl+C).
  void Arm(int limitMs, std::function<void()> cut);
  // Ends the watch over the call; what happened to it.
  Outcome Disarm();

 private:
  void Watch();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> cut_;  // set while armed
  std::chrono::steady_clock::time_point armedAt_;
  int limitMs_ = 0;
  Outcome outcome_ = Outcome::Answered;
  bool quitting_ = false;
  std::thread thread_;
};
