// The engine as function units see it: arrays, variables, errors and the run. Units reach the
// engine's state only through these functions (and the event entry points of event_calls.h,
// which come along), never through EngineState, so the state can be laid out anew under them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <memory>
#include <span>

#include "engine/array_elements.h"
#include "engine/event_calls.h"
#include "engine/words.h"

// ---- Arrays ------------------------------------------------------------------------------------
// An array is named by its 1-based index in the array table, 0 for none. Declaring or deleting an
// array may move the entries: an index is good until then.

// The array a name stands for in the script: the current function level's, else the global one.
int FindArrayNamed(QStringView name);
// The array of that name declared at `level` (0: the globals), or 0.
int FindArrayOfLevel(QStringView name, int level);

// Declares (or replaces) an array at `level` as "array name[sizes...]type = (values)" does there:
// the same limits and messages. `values`, when given, fill the elements in row-major order.
// The current function level is the same afterwards, also when the declaration failed. Returns
// the new array's index, or 0 with the error set.
int DeclareArrayAtLevel(int level, const QString& name, const QList<qint64>& sizes, TWordKind type,
                        const QList<TWordStatus>& values = {});
// Declares a one-dimensional float array at the current level whose elements are read from
// `texts` the way ARRAY reads its list of initial values. Its index, or 0 with the error set.
int DeclareFloatArrayFromTexts(const QString& name, const QStringList& texts);
// Deletes the array a name stands for (as FindArrayNamed finds it); false when there is none.
bool DeleteArrayNamed(QStringView name);
// A fresh name for a result array (a temporary one, which the views leave out).
QString NewResultArrayName();

// What an array is. `elements` is shared with the table: it stays where it is while the table
// changes (a result array declared after it was taken).
struct ArrayFacts {
  QString name;             // as declared
  TWordKind kind = wkNone;  // wkFloat, wkInt or wkString
  std::array<qint64, kMaxArrayDimensions> dim{};  // 0 for the dimensions not declared
  qint64 count = 0;
  std::shared_ptr<TArrayElements> elements;  // null for an index outside the table
};
ArrayFacts ArrayFactsOf(int index);
// The elements, row-major, of a float (or string) array; empty for an array of any other kind.
std::span<double> ArrayFloats(int index);
std::span<QString> ArrayStrings(int index);

// The views show the array of that name as the one just changed (its elements were written).
void MarkArrayChanged(const QString& name);
// The views show no array as just changed (a unit's own array was declared, not the script's).
void ClearChangedArrayMark();

// ---- Variables ---------------------------------------------------------------------------------

int CurrentFunctionLevel();
// The text of the variable a name stands for; empty when there is none.
QString VariableText(QStringView name);
// The kind of the variable a name stands for; wkNone when there is none.
TWordKind VariableKind(QStringView name);
// The name of the variable a word was read from (its var_index); empty for any other word.
QString VariableNameOf(const TWordStatus& word);
// Stores a value at the current level, creating the variable under the underscore rules. False
// with the error set when the name cannot be a variable there.
bool AssignVariable(const QString& name, const QString& value, TWordKind kind);
// A variable a unit leaves its last outcome in (CommandExitCode, MouseCursor): the global `name`
// at the top level, the local "_name" inside a script function.
void SetOutcomeVariable(const QString& name, const QString& value, TWordKind kind);

// ---- Errors and the step -----------------------------------------------------------------------
// RaiseScriptError (messages.h) sets an error; every stage returns once one is pending.

bool ScriptErrorPending();
void ClearScriptError();
// The pending error's text (empty when none); no error is pending afterwards.
QString TakeScriptError();
// Makes `text` the pending error again, as TakeScriptError found it (empty: none).
void RestoreScriptError(const QString& text);
// A pending error stops the run now and is shown, not at the end of the step.
void StopForPendingError();
// The line the run is at, for marks and messages.
int CurrentScriptLine();
// The line's mark and the views are brought up to date after this step, even in a fast run.
void SetStepWarning();

// ---- The run -----------------------------------------------------------------------------------
// StopRun, ShowFailureAndPause and the event calls are declared in event_calls.h.

// Pauses the run as the Pause button does.
void PauseRun();
// Shows the run time in the status bar while a unit waits.
void ShowRunTime();

// ---- Shared data -------------------------------------------------------------------------------

// The bytes ReadFileBytes (byte_buffer.h) read last.
const QByteArray& SharedByteBuffer();
// Appends constant definitions ("name = value") to the constants table.
void AddConstantLines(std::span<const char16_t* const> lines);
