// One database connection on a thread of its own. Qt Sql lets a connection be used only by the
// thread that made it, and a statement or a connection attempt may take as long as the server
// likes; so the calling thread hands each piece of work to the connection's thread and waits,
// servicing the host meanwhile, so that the Pause key (Ctrl+C in console mode) is seen. Pause
// stops the running statement with the database's own cancel: PostgreSQL's cancel request, SQLite's
// interrupt; with other drivers only the reading of rows stops.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

// What a piece of work sees on the connection's thread.
class DatabaseThread {
 public:
  virtual ~DatabaseThread() = default;
  // The name of the connection this thread owns (QSqlDatabase::addDatabase).
  virtual QString connectionName() const = 0;
  // True once the caller asked the running work to stop: row loops end there.
  virtual bool stopRequested() const = 0;
  // Cancels the statement the connection is running (also from the thread itself).
  virtual void cancelStatement() = 0;
};

enum class WaitOutcome {
  Done,      // the work ended
  Paused,    // the Pause key: the statement was cancelled
  TimedOut,  // the wait lasted longer than the limit
};

class DatabaseWorker {
 public:
  DatabaseWorker();
  // Closes the connection on its thread and ends the thread; a thread still held up by the
  // database is left to end on its own once its call returns.
  ~DatabaseWorker();
  DatabaseWorker(const DatabaseWorker&) = delete;
  DatabaseWorker& operator=(const DatabaseWorker&) = delete;

  // Runs `work` on the connection's thread and waits for it; `limitMs` > 0 bounds the wait. After
  // Pause or the limit the statement is cancelled and given a moment to end; `work` must keep
  // what it produces in storage it shares, since it may still be running when this returns.
  WaitOutcome Run(std::function<void(DatabaseThread&)> work, qint64 limitMs = 0);
  // The last Run did not end: the connection's thread is held up by the database.
  bool held() const { return held_; }

 private:
  class Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool held_ = false;
};
