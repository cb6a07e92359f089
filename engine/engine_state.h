// The engine's process-wide state: variable table, array table, block stack and the state of
// one step. There is exactly one instance (Engine()); ResetEngine() restores a fresh one.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/array_elements.h"
#include "engine/script_lines.h"
#include "engine/symbols.h"
#include "engine/words.h"

// ---- Variables -------------------------------------------------------------------------------

struct Tvariable {
  QString VarName;
  SymbolId symbol = kNoSymbol;  // VarName's, set as the variable joins the table
  TWordKind kind = wkNone;
  std::int32_t function_level = 0;
  std::int32_t parameter_var_index = 0;
  bool is_parameter_variable = false;

  // The value is a text. A number assigned with SetNumber has the text NumberText gives it,
  // written out only when the text is read (loop counters and sums are read as numbers far more
  // often than as texts); until then the variable holds the number that text reads as.
  const QString& Text() const;
  void SetText(QString text);
  void SetNumber(double value);
  // The number the text reads as (0 when it reads as none). The reading is kept with the text
  // it was made from (shared, so any change of the text leaves it behind): a text read again
  // is not parsed again.
  double Number() const;
  // The number the text reads as; false when it reads as none.
  bool ReadNumber(double& value) const;
  // The number's text is not written yet: it is NumberText(Number()), which reads as Number().
  bool TextUnwritten() const { return numberPending_; }
  // Hands the text over, not shared, so that it can be appended to in place; the variable is
  // empty until SetText gives it a text again, which must happen before anything reads it.
  QString TakeText();

 private:
  mutable QString text_;
  mutable bool numberPending_ = false;  // text_ is still to be written from pendingNumber_
  double pendingNumber_ = 0;
  mutable QString readText_;
  mutable double readNumber_ = 0;
};

// ---- Arrays ----------------------------------------------------------------------------------

inline constexpr int kMaxArrays = 525;         // entries the table can hold
inline constexpr int kMaxDeclaredArrays = 25;  // arrays an ARRAY statement may bring the count to

struct t_arr_specification {
  QString name;
  std::array<std::int32_t, kMaxArrayDimensions> dim{};    // dim[0] is dimension 1
  std::array<std::int32_t, kMaxArrayDimensions> first{};  // declared lower bound minus 1
  std::int32_t count = 0;
  TWordKind data_type = wkNone;
  std::shared_ptr<TArrayElements> P;
  std::int32_t function_level = 0;
  bool is_parameter_variable = false;
};

// ---- Block stack -----------------------------------------------------------------------------

enum TProcessingType : std::uint8_t {
  pt_None = 0,
  pt_For = 1,
  pt_Repeat = 2,
  pt_If = 3,
  pt_ElseIf = 4,
  pt_ScriptFunction = 5,
  pt_ReturnScriptFunction = 6,
};

struct TBlockLevel {
  std::int32_t nLine = 0;
  std::int32_t nELSE = 0;
  std::int32_t indent = 0;
  std::int32_t LoopIndex = 0;
  std::int32_t LoopLimit = 0;
  std::int32_t LoopIncrement = 0;
  std::int32_t nBodyFunctionLine = 0;
  std::int32_t FunctionLevel = 0;
  TProcessingType pt = pt_None;
  TWordStatus WordStatus;
  QString FunctionExpression;
};

inline const TBlockLevel EmptyBlock{};

// Makes the block equal to EmptyBlock. A fresh block is moved in: copying EmptyBlock's texts
// costs more, and blocks are pushed and popped for every call and every IF.
inline void ClearBlock(TBlockLevel& b) { b = TBlockLevel{}; }

inline constexpr int kMaxBlockDepth = 100;  // Blocks has entries 0..100
inline constexpr int kMaxScriptLines = 1000;
inline constexpr int kMaxEvaluationDepth = 500;  // evaluations nested in one another

// ---- Run modes -------------------------------------------------------------------------------

enum TRunMode : std::uint8_t {
  rmIdle = 0,
  rmRunning = 1,     // after Start
  rmContinuing = 2,  // after Continue or Step over
  rmSingleStep = 3,
};

// ---- The state -------------------------------------------------------------------------------

struct EngineState {
  // Tables
  std::vector<Tvariable> Variables;
  std::vector<std::int32_t> VariableOrder;
  // How many of the variables belong to each function level (kept by AppendVariable,
  // RemoveVariable and ClearVariables): a returning call stops looking for its locals once it
  // has found them all.
  std::vector<std::int32_t> VariablesOfLevel;
  // For each symbol, by function level: the index of the first variable of that name and level,
  // or -1 (kept by AppendVariable, RemoveVariable and ClearVariables; read by FindVariable).
  std::vector<std::vector<std::int32_t>> VariableCells;
  std::int32_t LastAssignedVariable = 0;

  std::vector<t_arr_specification> Arrays;  // used entries only; word index i is Arrays[i - 1]
  int ArrayCount() const { return int(Arrays.size()); }
  t_arr_specification& Array(int index1) { return Arrays[std::size_t(index1 - 1)]; }

  std::array<TBlockLevel, kMaxBlockDepth + 1> Blocks{};
  std::int32_t BlockDepth = 0;
  TBlockLevel ReturnBlock;

  // Script text
  QString ScriptFileName;  // empty for a new script
  ScriptLineList ScriptLines;  // written only through script_text.h
  QStringList ScriptFunctionNames;       // upper case
  QStringList ScriptFunctionHeaders;

  // State of a step
  std::int32_t CurrentLine = 0;
  QString CurrentLineText;  // where a line read anew is put together (line_cache.cpp)
  std::int32_t FunctionLevel = 0;
  std::uint8_t RunMode = rmIdle;
  QString ErrorText;
  QString TryErrorText;
  bool TryFlag = false;
  std::int32_t StepCount = 0;
  bool StepWarning = false;
  std::int32_t AssignTarget = 0;
  QString ChangedArrayName;
  std::int32_t ChangedArrayLevel = -1;
  std::int32_t ChangedArrayIndex = -1;
  QString CallExpression;
  QString CalledScriptFunction;
  std::int32_t TempArrayCounter = 1000;
  std::int32_t ResumeFunctionLevel = 0;
  // Set when a script-function call inside the current line stopped at the function's first
  // body line (single-stepping or paused): the rest of the line waits for its return.
  bool ScriptCallSuspended = false;
  // 0 none, 1 a button's single command line runs, 2 a button's script-function call runs.
  std::int32_t InterfaceCallMode = 0;
  // The values of the script-function calls a line has completed, one record per function
  // level. A line that waits for a stepped or halted call runs again from its start when the
  // call returns; the calls it completed before take their values from here instead of running
  // a second time. Emptied when the line finishes.
  // The line's passes also log what they read, in order: variables, elements and the values of
  // built-in calls. A pass that runs again reads them from the log up to where the waiting call
  // stood, so that it sees what the line saw before the call (as an unbroken run does) and no
  // built-in call runs twice.
  struct LoggedRead {
    std::int32_t variable = 0;  // a variable's index + 1; 0 for an element, -1 for a call
    std::int64_t offset = 0;    // an element's
    QString name;               // an element's array, a call's text
    TWordStatus value;
  };
  struct CompletedCalls {
    std::int32_t line = -1;
    QStringList expressions;
    std::vector<TWordStatus> values;
    std::size_t next = 0;  // the call of the current pass that is due next
    std::vector<LoggedRead> reads;
    std::size_t nextRead = 0;
  };
  std::vector<CompletedCalls> CompletedCallsByLevel;
  // The executing line may call a script function, which may make it wait: its reads are logged.
  bool LogReads = false;
  // Evaluations nested inside one another (calls in arguments, bracket groups), bounded so that
  // no line can exhaust the stack.
  std::int32_t EvaluationDepth = 0;

  // Generations of the variable table, the arrays and the registered names (constants, units,
  // the script's functions): what classifies names (name_binding.h).
  std::uint64_t VariablesGeneration = 1;
  std::uint64_t ArraysGeneration = 1;
  std::uint64_t RegistryGeneration = 1;
  // Bumped by every write of ScriptLines (script_text.h): what is kept of a script's text is
  // valid for one generation.
  std::uint64_t ScriptGeneration = 1;

  // Shared byte buffer of the conversions and the byte-file functions
  QByteArray ByteBuffer;
};

// The one engine instance.
extern EngineState g_engine;
inline EngineState& Engine() {
  return g_engine;
}
// An error of the current step is pending: every stage returns at once.
inline bool ErrorPending() {
  return !Engine().ErrorText.isEmpty();
}
// A run is in progress (after Start, or after Continue or Step over).
inline bool RunInProgress() {
  return Engine().RunMode == rmRunning || Engine().RunMode == rmContinuing;
}
// The indent of a line (-1 for blank, comment-only and continuation lines, and outside).
inline int LineIndentAt(int line) { return Engine().ScriptLines.indentAt(line); }
// Restores the whole engine to its start-up state (tables empty, constants registered anew).
void ResetEngine();

// ---- Variable table (variables.cpp) ----------------------------------------------------------

// 0-based index or -1: first among the current level's entries, then among the globals.
int FindVariable(QStringView name);
// The same by the name's symbol: asked at every use of a variable word, so kept inline.
inline int FindVariable(SymbolId symbol) {
  const EngineState& e = Engine();
  if (std::size_t(symbol) >= e.VariableCells.size()) return -1;  // kNoSymbol too
  const std::vector<std::int32_t>& byLevel = e.VariableCells[std::size_t(symbol)];
  const int level = e.FunctionLevel;
  if (level >= 0 && std::size_t(level) < byLevel.size() && byLevel[std::size_t(level)] >= 0)
    return byLevel[std::size_t(level)];
  return level > 0 && !byLevel.empty() ? byLevel[0] : -1;
}
// The 1-based index of the variable a word's name stands for now, at the current function level;
// 0 for a word that was not read as a variable, or whose variable is gone.
inline int VariableIndexOf(const TWordStatus& word) {
  return word.var_index >= 1 ? FindVariable(word.symbol) + 1 : 0;
}
// Stores a value, creating the variable when needed; level -1 means the current level.
// Returns the 0-based index, or -1 with ErrorText set (messages 125, 131).
int SetVariable(const QString& name, const QString& value, TWordKind kind, int level = -1);
QString GetVariableText(QStringView name);
// Appends a variable without the underscore checks (parameters); returns its 0-based index.
int AppendVariable(Tvariable v);
// Removes the variable at a 0-based index; later entries move down.
void RemoveVariable(int index);
void ClearVariables();
bool IsLocalName(QStringView name);

// ---- Array table (array_table.cpp) -----------------------------------------------------------

int FindArray(QStringView name);
int FindArrayAtLevel(QStringView name, int level);
void DeleteArray(int index1);
void SortArrays();
void ClearArrays();
// A temporary array carries a function result: its name begins with "tarr" (any case) and is
// longer than 16 characters.
bool IsTemporaryArrayName(QStringView name);
// "tARR" + the next TempArrayCounter + the time as hhmmsszzz: the name of a result array.
QString NewTemporaryArrayName();
