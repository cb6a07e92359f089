/*
 * Implements engine_api.h over the single EngineState. Each function passes the call on to the
 * array table, the variable table, the error text or the run control. Units pass 1-based array
 * indexes, and ArrayAt turns them into entries of the 0-based Arrays vector. FunctionLevelScope
 * switches FunctionLevel for the length of one declaration, so that the array lands at the level
 * the caller asked for. ElementsOfKind hands out an element span only when the array's declared
 * kind matches. Constant lines added here bump the registry generation, so that names bound to the
 * old registry are read again.
 */
#include "engine/engine_api.h"

#include <utility>

#include "engine/arrays.h"
#include "engine/constants.h"
#include "engine/engine_state.h"
#include "engine/names.h"
#include "engine/run_control.h"
#include "engine/run_host.h"
#include "engine/word_reader.h"
#include "engine/name_binding.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the engine at another function level for as long as it lives; the level it found comes
// back however the scope ends.
class FunctionLevelScope {
 public:
  // std::exchange saves the old level and sets the new one in a single step.
  explicit FunctionLevelScope(int level) : saved_(std::exchange(Engine().FunctionLevel, level)) {}
  ~FunctionLevelScope() { Engine().FunctionLevel = saved_; }
  // Copying is refused, since a copy would restore the saved level a second time.
  FunctionLevelScope(const FunctionLevelScope&) = delete;
  FunctionLevelScope& operator=(const FunctionLevelScope&) = delete;

 private:
  std::int32_t saved_;
};

// Indexes are 1-based: 0 (no array) and values above ArrayCount give nullptr.
const t_arr_specification* ArrayAt(int index) {
  return index >= 1 && index <= Engine().ArrayCount() ? &Engine().Array(index) : nullptr;
}

template <typename Element>
std::span<Element> ElementsOfKind(int index, TWordKind kind, std::vector<Element> TArrayElements::*elements) {
  const t_arr_specification* a = ArrayAt(index);
  if (!a || a->data_type != kind || !a->P) return {};
  return (*a->P).*elements;
}

}  // namespace

// ---- Arrays ------------------------------------------------------------------------------------

int FindArrayNamed(QStringView name) { return FindArray(name); }

int FindArrayOfLevel(QStringView name, int level) { return FindArrayAtLevel(name, level); }

int DeclareArrayAtLevel(int level, const QString& name, const QList<qint64>& sizes, TWordKind type,
                        const QList<TWordStatus>& values) {
  // The scope must outlive DeclareArrayOf, so the declaration reads `level` as the current level.
  const FunctionLevelScope scope(level);
  return DeclareArrayOf(name, sizes, type, values);
}

int DeclareFloatArrayFromTexts(const QString& name, const QStringList& texts) {
  // For example, name "A" with texts {"1","2.5"} gives "array A[2]float=(1,2.5)". This runs
  // through the same word reader and ARRAY declaration a script line would.
  const QString line = u"array "_s + name + u'[' + QString::number(texts.size()) + u"]float=("_s +
                       texts.join(u',') + u')';
  TWordArray words;
  SplitWords(line, words);
  if (ScriptErrorPending()) return 0;
  DeclareArray(words);
  if (ScriptErrorPending()) return 0;
  // DeclareArray reports no index, so the new array is looked up by name at the current level.
  return FindArrayAtLevel(name, Engine().FunctionLevel);
}

bool DeleteArrayNamed(QStringView name) {
  const int index = FindArray(name);
  if (index <= 0) return false;
  DeleteArray(index);
  return true;
}

QString NewResultArrayName() { return NewTemporaryArrayName(); }

ArrayFacts ArrayFactsOf(int index) {
  ArrayFacts facts;
  const t_arr_specification* a = ArrayAt(index);
  // An invalid index leaves the defaults, with `elements` null.
  if (!a) return facts;
  facts.name = a->name;
  facts.kind = a->data_type;
  for (std::size_t k = 0; k < facts.dim.size(); ++k) facts.dim[k] = a->dim[k];
  facts.count = a->count;
  facts.elements = a->P;
  return facts;
}

std::span<double> ArrayFloats(int index) { return ElementsOfKind(index, wkFloat, &TArrayElements::floats); }

std::span<QString> ArrayStrings(int index) { return ElementsOfKind(index, wkString, &TArrayElements::strings); }

void MarkArrayChanged(const QString& name) {
  EngineState& e = Engine();
  // The name is stored upper-cased together with the level, so that the views can match it.
  e.ChangedArrayName = AsciiUpper(name);
  e.ChangedArrayLevel = e.FunctionLevel;
}

void ClearChangedArrayMark() { Engine().ChangedArrayName.clear(); }

// ---- Variables ---------------------------------------------------------------------------------

int CurrentFunctionLevel() { return Engine().FunctionLevel; }

QString VariableText(QStringView name) { return GetVariableText(name); }

TWordKind VariableKind(QStringView name) {
  const int index = FindVariable(name);
  // FindVariable gives a 0-based index, or -1 for none.
  return index < 0 ? wkNone : Engine().Variables[std::size_t(index)].kind;
}

QString VariableNameOf(const TWordStatus& word) {
  const auto& variables = Engine().Variables;
  // The word's stored var_index is used as it stands, without looking the name up again.
  if (word.var_index < 1 || std::size_t(word.var_index) > variables.size()) return {};
  return variables[std::size_t(word.var_index - 1)].VarName;
}

bool AssignVariable(const QString& name, const QString& value, TWordKind kind) {
  return SetVariable(name, value, kind) >= 0;
}

void SetOutcomeVariable(const QString& name, const QString& value, TWordKind kind) {
  // Inside a script function (level 1 or deeper), the underscore makes the variable local.
  SetVariable(Engine().FunctionLevel >= 1 ? QString(u'_') + name : name, value, kind);
}

// ---- Errors and the step -----------------------------------------------------------------------

bool ScriptErrorPending() { return ErrorPending(); }

void ClearScriptError() { Engine().ErrorText.clear(); }

// The text is left empty, which is what ErrorPending reads as no error.
QString TakeScriptError() { return std::exchange(Engine().ErrorText, QString()); }

void RestoreScriptError(const QString& text) { Engine().ErrorText = text; }

void StopForPendingError() {
  if (ErrorPending()) ErrorStop();
}

int CurrentScriptLine() { return Engine().CurrentLine; }

void SetStepWarning() { Engine().StepWarning = true; }

// ---- The run -----------------------------------------------------------------------------------

void PauseRun() { A_PauseExecute(); }

void ShowRunTime() { Host().SetStatusText(5, StatusPanelText(5)); }

// ---- Shared data -------------------------------------------------------------------------------

const QByteArray& SharedByteBuffer() { return Engine().ByteBuffer; }

void AddConstantLines(std::span<const char16_t* const> lines) {
  for (const char16_t* line : lines) ConstantsTable().append(QString::fromUtf16(line));
  // The registry generation is bumped once after all lines are appended, so bindings made against
  // the old constants are read again.
  RegistryChanged();
}
