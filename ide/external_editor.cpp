/*
 * Lets the user edit the script lines in an outside program. The lines are written to a temporary
 * file in the scripts folder, the editor runs on it and is awaited until it exits, and the file is
 * read back only when it was saved.
 */
#include "ide/external_editor.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <cmath>

#include "engine/program_folder.h"
#include "engine/script_files.h"
#include "unit_support/child_log.h"

using namespace Qt::Literals::StringLiterals;

// An empty program name and a path that does not exist give separate results; every unchanged or
// unreadable outcome returns the default result.
ExternalEdit EditInExternalEditor(const QString& editorProgram, const QStringList& lines,
                                  int currentLine) {
  if (editorProgram.isEmpty()) return {ExternalEdit::NoEditorChosen, {}};
  if (!QFileInfo::exists(editorProgram)) return {ExternalEdit::EditorMissing, {}};
  const QString copy = ScriptsFolder() + u"$$$1.tmp"_s;
  WriteTextFileAtomic(copy, lines, true);
  const QDateTime before = QFileInfo(copy).lastModified();
  QStringList arguments;
  // Options are passed only to an editor whose file name is exactly notepad++.exe, including the
  // 1-based caret line (-n with currentLine + 1). The copy is always the last argument.
  if (QFileInfo(editorProgram).fileName() == u"notepad++.exe"_s)
    arguments << u"-alwaysOnTop"_s << u"-multiInst"_s << u"-lada"_s
              << u"-n"_s + QString::number(currentLine + 1);
  QProcess editor;
  editor.setProgram(editorProgram);
  editor.setArguments(arguments << copy);
  LogChildOutput(editor);
  editor.start();
  // There is no time limit, so the caller is blocked while the editor is open.
  editor.waitForFinished(-1);
  // Saved at least a second later, and more than a byte-order mark.
  const QFileInfo after(copy);
  // The difference is rounded to whole seconds. A save 400 ms after writing rounds to 0 and counts
  // as unchanged, while 600 ms rounds to 1.
  if (std::llround(before.msecsTo(after.lastModified()) / 1000.0) <= 0 || after.size() <= 3)
    return {};
  bool ok = false;
  QStringList edited = ReadScriptFile(copy, &ok);
  if (!ok) return {};
  return {ExternalEdit::Changed, std::move(edited)};
}
