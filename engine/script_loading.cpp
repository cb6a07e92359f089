/*
 * Loads a script file into the engine's lines, expands its includes and prepares it; an unreadable
 * or missing file leaves one empty line and raises an error for a non-empty name.
 */
#include "engine/script_loading.h"

#include <QFileInfo>

#include "engine/engine_state.h"
#include "engine/message_numbers.h"
#include "engine/messages.h"
#include "engine/run_control.h"
#include "engine/script_files.h"
#include "engine/script_text.h"

bool LoadScript(const QString& fileName) {
  EngineState& e = Engine();
  QString name = fileName;
  bool ok = false;
  QStringList lines;
  if (QFileInfo(name).isFile()) lines = ReadScriptFile(name, &ok);
  if (!ok) {
    if (!name.isEmpty()) RaiseScriptError(MessageText(msg::kInvalidFileName, {name}));
    name.clear();
    lines.clear();
  }
  // The script always keeps at least one line, even for an empty file.
  if (lines.isEmpty()) lines.append(QString());
  NoteIncludeBlocksFromDisk(lines);  // the blocks the file carries; expanding adds more
  SetScriptLines(std::move(lines));
  ExpandIncludes();
  e.ScriptFileName = name;
  // Errors from the file name or the include expansion stop the load before PrepareScript, with
  // the file name already recorded.
  if (!e.ErrorText.isEmpty()) {
    ErrorStop();
    return false;
  }
  PrepareScript();
  e.CurrentLine = 0;
  return true;
}
