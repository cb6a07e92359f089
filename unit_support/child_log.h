// The programs this one starts (an office suite, a browser driver, the desktop's file opener)
// write their notices and errors into a log file of their own in the program folder's Temp, so
// that none of it reaches this program's output: in console mode stderr carries the run's error
// and nothing else.
#pragma once

#include <QString>

class QProcess;

// Temp/<program's file name>.log in the program folder.
QString ChildLogPath(const QString& program);
// Sends the process's standard output and error to the end of its log and gives it no input;
// call before starting it (attached or detached).
void LogChildOutput(QProcess& process);
