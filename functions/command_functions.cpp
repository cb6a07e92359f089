// General functions that run commands.
#include "automation/exec_command.h"
#include "engine/engine_api.h"
#include "engine/message_numbers.h"
#include "engine/run_host.h"
#include "functions/general_unit.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// How the last command ended goes into CommandExitCode (_CommandExitCode inside a script
// function, where it is local), as a move of the mouse leaves its cursor in MouseCursor.
void StoreCommandExitCode(int outcome) {
  SetOutcomeVariable(u"CommandExitCode"_s, QString::number(outcome), wkFloat);
  Host().RefreshViews();
}

// OS_ExecCommand(Command[, ShowWindow, ConsoleApplication, ClassName, Timeout, WLeft, WTop]):
// the command's console output, or the found window's handle as text.
void OsExecCommand(GeneralCall& call) {
  const qint64 defaults[] = {0, 1, 1, 0, 0, 9999, 9999};
  qint64 numbers[7] = {};
  for (int n : {1, 2, 4, 5, 6}) {
    numbers[n] = call.integerOr(n, defaults[n]);
    if (numbers[n] < 0) {
      call.fail(msg::kValueOutOfRange, {call.name(), call.text(n)});
      return;
    }
    numbers[n] = qMin<qint64>(numbers[n], INT_MAX);
  }
  const QString className = call.has(3) ? call.text(3) : QString();
  QString output;
  const int outcome = ExecCommand(call.text(0), int(numbers[1]), numbers[2] == 1, output,
                                  int(numbers[6]), int(numbers[5]), int(numbers[4]), className);
  if (call.failed()) return;
  StoreCommandExitCode(outcome);
  call.setText(output);
  // The Pause key ended the wait: the run pauses after this line, as after Sleep.
  if (outcome == kCommandPaused) PauseRun();
}

constexpr UnitFunctionEntry kCommandFunctions[] = {
    {u"OS_ExecCommand", OsExecCommand},
};

}  // namespace

std::span<const UnitFunctionEntry> CommandFunctions() { return kCommandFunctions; }
