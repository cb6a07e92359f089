// The soffice process behind the spreadsheet functions: where LibreOffice is installed, how a
// private instance is started (its own profile, a named pipe for UNO), and knowing and ending
// the processes the program started itself, by their ids. Knows nothing of UNO.
#pragma once

#include <QList>
#include <QString>

// The soffice program, empty when LibreOffice is not installed.
QString CalcProgram();
// "7.4" for LibreOffice 7.4.x: what a profile records as its last version; empty when unknown.
QString CalcVersion();
// True when soffice must run without windows: no display, or no graphical front end installed
// (the no-GUI package).
bool CalcMustBeHeadless();

// How long one call into the office may take before the program gives up on it, in
// milliseconds (0: no limit): key CallTimeout of section [Spreadsheet] in the settings file, in
// seconds, 60 when missing or not a whole number from 0 on.
int CalcCallLimitMs();

// The --accept argument that makes soffice listen on the pipe.
QString CalcAcceptArgument(const QString& pipeName);
// Writes a registrymodifications.xcu naming the installed version as the last one run, so that
// a fresh profile starts in about a second instead of running its first-start self-test.
bool SeedCalcProfile(const QString& profileFolder);

// The private profile of the instance the program starts on the pipe: Temp/calc_profile_<pipe>
// in the program folder.
QString CalcProfileFolder(const QString& pipeName);

// Starts soffice detached with its private profile, listening on the pipe; what it writes goes
// to its log in Temp. The process is recorded beside the profile (its id and start time), so
// that this program folder knows its own office in a later run too. False with `error` set
// when it cannot be started.
bool StartCalcProcess(const QString& pipeName, bool headless, QString& error);

// Process ids whose command line holds the --accept argument of the pipe, from a /proc
// snapshot, whoever started them (for tests and diagnostics only: nothing is ended by this).
QList<qint64> ProcessesAcceptingPipe(const QString& pipeName);

// The processes of the office the program started on the pipe: the recorded launcher when it
// is still that process (same start time) and runs as the user, and its children (soffice.bin).
// Empty when none runs.
QList<qint64> OwnOfficeProcesses(const QString& pipeName);
// Ends those processes (SIGKILL, each by its id) and waits up to `waitMs` for them to be gone.
// No other process is ever ended, whatever its command line says.
void EndOwnOffice(const QString& pipeName, int waitMs = 3000);
