// Runs one script from a fresh engine and a fresh graphics surface (console mode's) as Start runs
// it, as Step runs it line by line, or halted inside every call and continued, and records what
// each way leaves behind, so that the records can be compared.
#pragma once

#include <QString>
#include <QStringList>

// What a run leaves for the user to see.
struct RunRecord {
  QStringList views;     // the global view's rows, then every local level's, "name\tvalue"
  QStringList errors;    // the error boxes, in order
  QStringList messages;  // the other boxes
  long long lines = 0;    // lines executed: StepCount after Start, its sum over the steps
  int endLine = 0;        // where the marker stands at the end
  int functionLevel = 0;  // the script functions still running at the end (after an error)
  QString picture;        // a digest of what the graphics area shows; "" when nothing was drawn
  bool ended = true;     // false when the run was still going at the step limit

  bool operator==(const RunRecord&) const = default;
  // Readable, for a failure message.
  QString Describe() const;
};

// The most lines either run executes before it counts as endless.
inline constexpr int kDifferentialStepLimit = 300000;

// Start (A_StartExecute) from a fresh engine.
RunRecord RunStarted(const QString& scriptText);
// Step (A_StepExecute) from a fresh engine, over and over until the main program ends at a
// stop line or the end, or an error box is shown.
RunRecord RunStepped(const QString& scriptText);
// Start from a fresh engine with a breakpoint on the first statement of every script function,
// then Continue (A_Continue_runExecute) at every halt until the main program ends or an error
// box is shown; the lines executed are summed over the start and the continuations.
RunRecord RunHalted(const QString& scriptText);
