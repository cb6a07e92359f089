#include "automation/database_worker.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/run_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPollMs = 20;            // how often the host is serviced while waiting
constexpr int kCancelGraceMs = 2000;   // how long a cancelled statement may take to end

std::atomic_int g_workerCount{0};

}  // namespace

class DatabaseWorker::Shared final : public DatabaseThread {
 public:
  using Work = std::function<void(DatabaseThread&)>;

  Shared() : name_(u"tressaly-database-%1"_s.arg(++g_workerCount)) {}

  QString connectionName() const override { return name_; }
  bool stopRequested() const override { return stop_.load(); }

  void cancelStatement() override {
    stop_ = true;
    std::lock_guard lock(cancelMutex_);
    if (pgCancel_) {
      char error[256];
      PQcancel(pgCancel_, error, sizeof error);  // safe from any thread
    }
    if (sqlite_) sqlite3_interrupt(sqlite_);  // safe from any thread
  }

  // The number of the posted work, for WaitFinished.
  quint64 Post(Work work) {
    std::lock_guard lock(mutex_);
    stop_ = false;
    queue_.push_back(std::move(work));
    wake_.notify_all();
    return ++posted_;
  }

  bool WaitFinished(quint64 ticket, int ms) {
    std::unique_lock lock(mutex_);
    return finishedCv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return finished_ >= ticket; });
  }

  void End() {
    std::lock_guard lock(mutex_);
    ending_ = true;
    wake_.notify_all();
  }

  // The connection's thread: the posted work in order, then the connection closed.
  void Loop() {
    for (;;) {
      Work work;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !queue_.empty() || ending_; });
        if (queue_.empty()) break;
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      work(*this);
      LearnCancelHandles();
      std::lock_guard lock(mutex_);
      ++finished_;
      finishedCv_.notify_all();
    }
    Close();
  }

 private:
  // The driver's handle of an open connection, kept for cancelStatement.
  void LearnCancelHandles() {
    const QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isValid() || !db.isOpen()) return ForgetCancelHandles();
    if (handlesLearnt_) return;
    handlesLearnt_ = true;
    const QVariant handle = db.driver()->handle();
    std::lock_guard lock(cancelMutex_);
    const QByteArray type = handle.typeName();
    if (type == "PGconn*" || type == "pg_conn*") {  // the name Qt's metatype gives depends on its build
      if (PGconn* connection = *static_cast<PGconn* const*>(handle.constData())) pgCancel_ = PQgetCancel(connection);
    } else if (type == "sqlite3*") {
      sqlite_ = *static_cast<sqlite3* const*>(handle.constData());
    }
  }

  void ForgetCancelHandles() {
    std::lock_guard lock(cancelMutex_);
    if (pgCancel_) PQfreeCancel(pgCancel_);
    pgCancel_ = nullptr;
    sqlite_ = nullptr;
    handlesLearnt_ = false;
  }

  void Close() {
    ForgetCancelHandles();
    if (!QSqlDatabase::contains(name_)) return;
    {
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      db.close();
    }  // no handle may outlive the removal
    QSqlDatabase::removeDatabase(name_);
  }

  const QString name_;
  std::atomic_bool stop_{false};

  std::mutex mutex_;  // guards the queue and the counts
  std::condition_variable wake_, finishedCv_;
  std::deque<Work> queue_;
  quint64 posted_ = 0, finished_ = 0;
  bool ending_ = false;

  std::mutex cancelMutex_;  // guards the handles against their release while a cancel uses them
  PGcancel* pgCancel_ = nullptr;
  sqlite3* sqlite_ = nullptr;
  bool handlesLearnt_ = false;  // touched on the connection's thread only
};

DatabaseWorker::DatabaseWorker() : shared_(std::make_shared<Shared>()) {
  thread_ = std::thread([shared = shared_] { shared->Loop(); });
}

DatabaseWorker::~DatabaseWorker() {
  shared_->End();
  if (held_) thread_.detach();  // the thread keeps what it shares alive until it ends
  else thread_.join();
}

WaitOutcome DatabaseWorker::Run(std::function<void(DatabaseThread&)> work, qint64 limitMs) {
  const quint64 ticket = shared_->Post(std::move(work));
  QElapsedTimer clock;
  clock.start();
  WaitOutcome outcome = WaitOutcome::Done;
  while (!shared_->WaitFinished(ticket, kPollMs)) {
    Host().ProcessEvents();
    if (Host().PauseRequested()) outcome = WaitOutcome::Paused;
    else if (limitMs > 0 && clock.elapsed() >= limitMs) outcome = WaitOutcome::TimedOut;
    else continue;
    shared_->cancelStatement();
    held_ = !shared_->WaitFinished(ticket, kCancelGraceMs);
    break;
  }
  return outcome;
}
