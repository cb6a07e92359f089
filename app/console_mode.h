// Console mode: runs a script without any window (the interface the tests use).
#pragma once

#include <QStringList>

// `args` are the program's arguments after its name. Returns the exit status:
// 0 clean end, 1 stopped by an error (or a dump cut short for want of memory), 2 usage error or
// script not found, 3 paused by a failure it showed (a failed file transfer and the like),
// 130 Ctrl+C.
int RunConsoleMode(const QStringList& args);

// A name or cell of the dump: CR, LF, TAB and backslash written as \r, \n, \t, \\, every other
// control character as \xNN (two lower-case hex digits).
QString EscapeDumpText(const QString& text);
