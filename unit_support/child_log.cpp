/*
 * Builds the log path in the program folder's Temp from the program's file name alone. It then
 * gives the child no input and appends both its output streams to that log.
 */
#include "unit_support/child_log.h"

#include <QFileInfo>
#include <QProcess>

#include "engine/program_folder.h"

using namespace Qt::Literals::StringLiterals;

QString ChildLogPath(const QString& program) {
  return ProgramFolder() + u"Temp/"_s + QFileInfo(program).fileName() + u".log"_s;
}

void LogChildOutput(QProcess& process) {
  const QString log = ChildLogPath(process.program());
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(log, QIODevice::Append);
  process.setStandardErrorFile(log, QIODevice::Append);
}
