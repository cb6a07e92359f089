// The block structure that indents give a script: which lines open a block, and which lines are
// indented deeper than their block allows (the run passes over such lines without running them).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The code (without leading blanks) begins with FOR, REPEAT, IF, ELSE or FUNCTION, in any case,
// as a whole word.
bool OpensBlock(QStringView code);

struct IndentFault {
  int line;     // 0-based
  int indent;   // its spaces
  int allowed;  // the deepest indent its place allows
};

// The lines after `context` and before `end` that are indented deeper than their block allows:
// deeper than the code line before them, or, after a line that opens a block, more than two
// deeper. Line `context` (-1: none, the top of the script) only sets the starting block; blank,
// comment and continuation lines are passed over, and a faulty line is no block for the next.
QList<IndentFault> OverIndentedLines(const QStringList& lines, int context, int end);
