#include "automation/processes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QThread>
#include <algorithm>
#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray ReadProcFile(qint64 id, const char* name) {
  QFile file(u"/proc/%1/%2"_s.arg(id).arg(QLatin1StringView(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The state letter of /proc/<id>/stat (after the parenthesised command, which may hold blanks).
char ProcessState(qint64 id) {
  const QByteArray stat = ReadProcFile(id, "stat");
  const qsizetype close = stat.lastIndexOf(')');
  return close >= 0 && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// The executable's file name: the link /proc/<id>/exe where we may read it, else the first
// word of the command line, else the kernel's short name (kernel threads).
QString ExecutableName(qint64 id) {
  const QString target = QFileInfo(u"/proc/%1/exe"_s.arg(id)).symLinkTarget();
  if (!target.isEmpty()) return QFileInfo(target.endsWith(u" (deleted)"_s) ? target.chopped(10) : target).fileName();
  const QByteArray commandLine = ReadProcFile(id, "cmdline");
  const QByteArray first = commandLine.left(commandLine.indexOf('\0'));
  if (!first.isEmpty()) return QFileInfo(QString::fromLocal8Bit(first)).fileName();
  return QString::fromLocal8Bit(ReadProcFile(id, "comm").trimmed());
}

// The parent identifier of /proc/<id>/stat (the second field after the command); 0 when gone.
qint64 ParentId(qint64 id) {
  const QByteArray stat = ReadProcFile(id, "stat");
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0) return 0;
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Every process below `root` in the parent tree, found from one walk of /proc.
std::vector<qint64> DescendantsOf(qint64 root) {
  QMultiHash<qint64, qint64> children;
  for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 id = entry.toLongLong(&number);
    if (number) children.insert(ParentId(id), id);
  }
  std::vector<qint64> found;
  std::vector<qint64> pending{root};
  while (!pending.empty()) {
    const qint64 parent = pending.back();
    pending.pop_back();
    for (qint64 child : children.values(parent)) {
      found.push_back(child);
      pending.push_back(child);
    }
  }
  return found;
}

// Ended: gone, or a zombie waiting for its parent. A child of this program is reaped here, so
// that it leaves the process list at once.
bool HasEnded(pid_t pid) {
  if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
  const char state = ProcessState(pid);
  if (state == 'Z') waitpid(pid, nullptr, WNOHANG);  // became one just now
  return state == '?' || state == 'Z' || state == 'X';
}

}  // namespace

std::vector<ProcessEntry> ProcessSnapshot() {
  std::vector<ProcessEntry> processes;
  const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool number = false;
    const qint64 id = entry.toLongLong(&number);
    if (!number) continue;
    const char state = ProcessState(id);
    if (state == '?' || state == 'Z' || state == 'X') continue;  // gone, or ended and not yet reaped
    processes.push_back({id, ExecutableName(id)});
  }
  std::sort(processes.begin(), processes.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return processes;
}

bool IsOwnProcess(qint64 id) {
  // A thread's identifier names the whole process to kill().
  return id == getpid() || QFileInfo::exists(u"/proc/self/task/%1"_s.arg(id));
}

bool TerminateProcess(qint64 id, const std::function<void(int ms)>& pause) {
  if (id <= 0 || id > INT_MAX || IsOwnProcess(id)) return false;
  const pid_t pid = pid_t(id);
  if (HasEnded(pid) || kill(pid, SIGKILL) != 0) return false;
  // SIGKILL ends a process a moment after it is sent; some never end (an init process).
  QElapsedTimer waited;
  waited.start();
  while (!HasEnded(pid)) {
    if (waited.elapsed() >= kTerminateWaitMs) return false;
    if (pause) pause(5);
    else QThread::msleep(5);
  }
  return true;
}

void EndProcessTree(qint64 id) {
  if (id <= 0 || id > INT_MAX) return;
  const pid_t root = pid_t(id);
  kill(-root, SIGSTOP);
  kill(root, SIGSTOP);
  // Two walks: a process may have started another just before it was stopped.
  std::vector<qint64> tree;
  for (int walk = 0; walk < 2; ++walk)
    for (qint64 descendant : DescendantsOf(id)) {
      kill(pid_t(descendant), SIGSTOP);
      tree.push_back(descendant);
    }
  kill(-root, SIGKILL);
  kill(root, SIGKILL);
  for (qint64 descendant : tree) kill(pid_t(descendant), SIGKILL);
}
