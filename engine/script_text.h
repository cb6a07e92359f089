// The writers of the script's lines (Engine().ScriptLines, script_lines.h): loading, include
// expansion and preparation, the one-line steps of an information window's commands, and a new
// text taken over while the program runs (the editor's text when work mode takes it, an external
// editor's). Each write is a new ScriptGeneration. A run paused inside blocks and calls holds the
// lines it will come back to; they follow an edit, so Continue works on the edited text.
#pragma once

#include <QStringList>

// The script becomes `lines` as they stand (the layout of each line read, nothing prepared).
void SetScriptLines(QStringList lines);
// One line after the script's end under the given indent, for a single step; the script is cut
// back to `size` lines afterwards.
void AppendScriptLine(const QString& line, int indent);
void TruncateScriptLines(qsizetype size);

enum class PausedRunAfterEdit {
  Kept,       // no run was paused inside a block, or every line it holds is still there
  Restarted,  // a line the paused run holds was removed or rewritten: the run begins again at line 0
};

// Takes `lines` as the script: prepared (stop line, functions, indents) with every kept form of
// the old text dropped. The paused run's lines are carried over to where they stand in the new
// text; `currentLine` is where the next step runs (the editor's marker), or -1 to carry the
// current line over as well.
PausedRunAfterEdit ReplaceScriptText(const QStringList& lines, int currentLine = -1);

// For each line of `before`, the line of `after` it became: the lines both texts share in order,
// and a rewritten stretch of as many lines as it replaced, line by line; -1 for a line that is gone.
QList<int> FollowLines(const QStringList& before, const QStringList& after);
