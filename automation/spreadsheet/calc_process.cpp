/*
 * Locates LibreOffice, starts a private soffice on a named pipe with a seeded profile, and later
 * recognises and ends only the processes it started itself. StartCalcProcess seeds the profile
 * through SeedCalcProfile, launches soffice detached, and writes the launcher's id and /proc start
 * time to office_process beside the profile. OwnOfficeProcesses trusts that record only while
 * /proc still agrees with it, and EndOwnOffice kills what it returns, then deletes the record once
 * nothing remains. CalcProgram and CalcVersion are each worked out once and kept in function
 * statics for the rest of the run.
 */
#include "automation/spreadsheet/calc_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/program_folder.h"
#include "ide/settings_file.h"
#include "unit_support/child_log.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The folder of the office program (where soffice.bin and the front-end plug-ins live).
QString OfficeProgramFolder() {
  // Symbolic links are resolved first, so a /usr/bin/soffice linking into
  // /usr/lib/libreoffice/program yields that program folder rather than /usr/bin.
  const QString program = CalcProgram();
  return program.isEmpty() ? QString() : QFileInfo(QFileInfo(program).canonicalFilePath()).absolutePath();
}

QString ProfileArgument(const QString& pipeName) {
  // UserInstallation takes a file URL, not a plain path, hence QUrl::fromLocalFile.
  return u"-env:UserInstallation="_s + QUrl::fromLocalFile(CalcProfileFolder(pipeName)).toString();
}

// Where the office the program started on the pipe is recorded: "<pid> <start time>".
QString OfficeRecordPath(const QString& pipeName) { return CalcProfileFolder(pipeName) + u"/office_process"_s; }

// A process from /proc/<pid>/stat: its parent and start time (in clock ticks since boot), and
// the user it runs as. False when there is no such process, or only its zombie (an ended
// process its parent has not collected).
struct ProcessFacts {
  qint64 parent = 0;
  QByteArray startTime;
  uint uid = 0;
};
bool ReadProcess(qint64 pid, ProcessFacts& facts) {
  const QByteArray folder = "/proc/" + QByteArray::number(pid);
  QFile stat(QString::fromLatin1(folder + "/stat"));
  struct stat owner {};
  if (!stat.open(QIODevice::ReadOnly) || ::stat(folder.constData(), &owner) != 0) return false;
  const QByteArray text = stat.readAll();
  // The command name in parentheses may hold blanks: the fields are counted after it.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  // Fewer than 20 fields after the command means the line cannot reach the start time; fields[0]
  // is the state letter, so zombies and dead processes fail here.
  if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X") return false;
  facts.parent = fields[1].toLongLong();  // field 4 of the line
  facts.startTime = fields[19];           // field 22
  // The owner of the /proc/<pid> folder stands for the user the process runs as.
  facts.uid = owner.st_uid;
  return true;
}

QList<qint64> ProcessIds() {
  QList<qint64> ids;
  for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isNumber = false;
    const qint64 pid = entry.toLongLong(&isNumber);
    if (isNumber) ids << pid;
  }
  return ids;
}

}  // namespace

QString CalcProgram() {
  static const QString program = [] {
    // A PATH search first, then the fixed installation path as a fallback.
    QString found = QStandardPaths::findExecutable(u"soffice"_s);
    if (found.isEmpty() && QFileInfo::exists(u"/usr/lib/libreoffice/program/soffice"_s))
      found = u"/usr/lib/libreoffice/program/soffice"_s;
    return found;
  }();
  return program;
}

QString CalcVersion() {
  static const QString version = [] {
    if (CalcProgram().isEmpty()) return QString();
    QProcess process;
    process.start(CalcProgram(), {u"--version"_s});
    // After 20 seconds without an answer the child is killed and an empty version is cached for
    // the whole run.
    if (!process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished(1000);
      return QString();
    }
    const auto match = QRegularExpression(u"(\\d+)\\.(\\d+)"_s).match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1) + u'.' + match.captured(2) : QString();
  }();
  return version;
}

bool CalcMustBeHeadless() {
  // With neither display variable set, no plug-in check is needed.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
  // The graphical front ends are plug-ins named libvclplug_<toolkit>; the no-GUI build has none.
  return QDir(OfficeProgramFolder()).entryList({u"libvclplug_*"_s}, QDir::Files).isEmpty();
}

int CalcCallLimitMs() {
  constexpr int kDefaultSeconds = 60, kMostSeconds = 24 * 3600;
  IniFile settings;
  settings.Load(ProgramSettingsPath());
  const int seconds = settings.GetInt(u"Spreadsheet", u"CallTimeout", kDefaultSeconds);
  // A negative value falls back to 60 seconds, 0 stays 0 (no limit), and anything above a day is
  // capped: 100000 seconds becomes 86400000 ms.
  return (seconds < 0 ? kDefaultSeconds : std::min(seconds, kMostSeconds)) * 1000;
}

QString CalcAcceptArgument(const QString& pipeName) { return u"--accept=pipe,name="_s + pipeName + u";urp;"_s; }

bool SeedCalcProfile(const QString& profileFolder) {
  const QString user = profileFolder + u"/user"_s;
  const QString file = user + u"/registrymodifications.xcu"_s;
  // An existing file is left untouched, so settings the office saved into the profile since
  // seeding are kept.
  if (QFileInfo::exists(file)) return true;
  if (!QDir().mkpath(user)) return false;
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  const QString text =
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\">"
      "<value>%1</value></prop></item>\n"
      "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"FirstRun\" oor:op=\"fuse\">"
      "<value>false</value></prop></item>\n"
      "</oor:items>\n"_s.arg(CalcVersion());
  // With an unknown version the value element is simply empty; success means at least one byte was
  // written.
  return out.write(text.toUtf8()) > 0;
}

QString CalcProfileFolder(const QString& pipeName) { return ProgramFolder() + u"Temp/calc_profile_"_s + pipeName; }

bool StartCalcProcess(const QString& pipeName, bool headless, QString& error) {
  if (CalcProgram().isEmpty()) {
    error = u"soffice not found"_s;
    return false;
  }
  const QString profileFolder = CalcProfileFolder(pipeName);
  if (!SeedCalcProfile(profileFolder)) {
    error = u"cannot write the profile folder "_s + profileFolder;
    return false;
  }
  QStringList arguments{CalcAcceptArgument(pipeName), ProfileArgument(pipeName), u"--norestore"_s, u"--nologo"_s,
                        u"--nolockcheck"_s, u"--nodefault"_s};
  if (headless) arguments << u"--headless"_s;
  QProcess office;
  office.setProgram(CalcProgram());
  office.setArguments(arguments);
  LogChildOutput(office);
  qint64 pid = 0;
  // The id returned is that of the launched script, which the comment below explains stays the
  // launcher's.
  if (!office.startDetached(&pid)) {
    error = u"cannot start "_s + CalcProgram();
    return false;
  }
  // soffice is a script that replaces itself with the launcher (oosplash), which runs
  // soffice.bin as its child: the id stays the launcher's.
  ProcessFacts facts;
  QFile record(OfficeRecordPath(pipeName));
  // When the process is already gone from /proc or the record cannot be opened, nothing is written
  // yet the start still counts as a success; OwnOfficeProcesses will then find no office for this
  // pipe.
  if (ReadProcess(pid, facts) && record.open(QIODevice::WriteOnly | QIODevice::Truncate))
    record.write(QByteArray::number(pid) + ' ' + facts.startTime + '\n');
  return true;
}

QList<qint64> ProcessesAcceptingPipe(const QString& pipeName) {
  const QByteArray wanted = CalcAcceptArgument(pipeName).toUtf8();
  QList<qint64> ids;
  for (qint64 pid : ProcessIds()) {
    QFile cmdline(u"/proc/"_s + QString::number(pid) + u"/cmdline"_s);
    // The argument must match one NUL-separated word exactly, not merely appear inside one.
    if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(wanted)) ids << pid;
  }
  return ids;
}

QList<qint64> OwnOfficeProcesses(const QString& pipeName) {
  QFile record(OfficeRecordPath(pipeName));
  if (!record.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> words = record.readAll().trimmed().split(' ');
  const qint64 launcher = words.value(0).toLongLong();
  ProcessFacts facts;
  // A recorded id that now belongs to another process (started later) or user is not ours.
  if (launcher <= 0 || words.size() != 2 || !ReadProcess(launcher, facts) || facts.startTime != words[1] ||
      facts.uid != ::getuid())
    return {};
  QList<qint64> ids{launcher};
  // Only direct children of the launcher are collected, not deeper descendants.
  for (qint64 pid : ProcessIds())
    if (ReadProcess(pid, facts) && facts.parent == launcher && facts.uid == ::getuid()) ids << pid;
  return ids;
}

void EndOwnOffice(const QString& pipeName, int waitMs) {
  // The list is taken once for killing, then /proc is re-read every 50 ms until it is empty or
  // `waitMs` has passed.
  for (qint64 pid : OwnOfficeProcesses(pipeName)) ::kill(pid_t(pid), SIGKILL);
  QElapsedTimer timer;
  timer.start();
  while (!OwnOfficeProcesses(pipeName).isEmpty() && timer.elapsed() < waitMs) QThread::msleep(50);
  // The record is kept while anything survives, so a later call can still find and end it.
  if (OwnOfficeProcesses(pipeName).isEmpty()) QFile::remove(OfficeRecordPath(pipeName));
}
