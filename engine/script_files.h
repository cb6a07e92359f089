// Script files on disk: reading and atomic writing of text files, and the include blocks that
// splice other script files into Engine().ScriptLines and split them off again on saving.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The folder and encoding parts of the file functions, so one include brings all of them.
#include "engine/program_folder.h"
#include "engine/text_codec.h"

// The decoded lines of the file, split at CR LF, LF or a lone CR (a final line break adds no
// empty line), each tab replaced by two spaces. *ok is false when the file cannot be read.
QStringList ReadScriptFile(const QString& path, bool* ok);

// How the file at `path` stores its text; a missing or unreadable file (or one beyond 64 MiB)
// has the default format.
TextFileFormat ExistingTextFormat(const QString& path);

// Writes the lines in the format the file at `path` has (its encoding, byte-order mark, line
// break, and a break after the last line or not), so that a file from Windows goes back as it
// came. A new file, or one that has no line break yet, gets UTF-8 without a mark and LF, with
// an LF after the last line only when finalLineBreak. Through ReplaceFileContents: on failure
// the old file (if any) stays as it was.
bool WriteTextFileAtomic(const QString& path, const QStringList& lines, bool finalLineBreak);

// A line that, trimmed and upper-cased, begins with "#" or ";" followed (after blanks) by
// "INCLUDE". *includeName receives the rest, trimmed and upper-cased.
bool IsIncludeLine(const QString& line, QString* includeName);
// "#END INCLUDE " + includeName: the line that closes an expanded block.
QString IncludeEndLine(const QString& includeName);
// The file an include names: a path when it has a separator, else a file in ScriptsFolder().
// Names arrive upper-cased, so each part that does not exist as written is matched against the
// folder's entries without regard to case (first in sorted order).
QString ResolveIncludeFile(const QString& includeName);

// Expands every include line of Engine().ScriptLines not yet followed by its end line: the
// file's lines and the end line go after it, and are expanded in turn. Ends quietly at the first
// missing include file, beyond 32 nested blocks or beyond 100000 script lines.
void ExpandIncludes();

// Save writes an include block back only when its body was changed in the editor: when it is
// none of the bodies that block had as the script was loaded, saved or expanded from its file.
// Replaces the notes by the blocks `lines` carries (LoadScript calls it before expanding;
// ExpandIncludes adds the blocks it reads from files, Save the blocks it saved).
void NoteIncludeBlocksFromDisk(const QStringList& lines);

// Asked, with the file's full name, before an include file outside the saved script's folder
// and the program folder is written; false leaves the file alone.
using ConfirmIncludeWrite = std::function<bool(const QString& path)>;

// Saves the script: each include block (include line starting in the first column, body, end
// line) is removed from the saved text when its file holds the body, or when the body, changed
// in the editor, is written to that existing file (outside the script's folder and the program
// folder only after confirmOutside; without it, never). An unchanged block read from its file
// is removed too (the file, changed since, keeps its text); any other block (unchanged as the
// main file carried it, its file missing, declined, or its write failed) stays whole in the main
// file. The files of changed blocks that are not existing regular files are listed in
// *uncreatedIncludes, never created nor written. A block without an end line stops
// that: its include line is marked "#???INCLUDE" and *failedIncludeLine is its index (else -1).
// ".txt" replaces a missing or empty extension; *savedName is the name written. False only when
// a write failed.
bool SaveScriptFile(const QString& fileName, const QStringList& scriptLines, int* failedIncludeLine,
                    QString* savedName, const ConfirmIncludeWrite& confirmOutside = {},
                    QStringList* uncreatedIncludes = nullptr);
