// The variable table: lookup by level, creation under the underscore rules.
#include "engine/engine_state.h"
#include "engine/message_numbers.h"
#include "engine/messages.h"
#include "engine/name_binding.h"
#include "engine/names.h"
#include "engine/number_text.h"

#include <algorithm>
#include <utility>

// SetVariable refuses a new name with a leading underscore at level 0, and refuses a new name
// without one above level 0.
bool IsLocalName(QStringView name) {
  return name.startsWith(u'_');
}

namespace {

// The cell of the symbol's first variable at the level; grown as needed when `grow` is set.
std::int32_t* VariableCell(SymbolId symbol, int level, bool grow) {
  // VariableCells is indexed [symbol][level]. Each cell holds the index of the first variable with
  // that symbol and level, or -1 when there is none.
  auto& cells = Engine().VariableCells;
  if (symbol < 0 || level < 0) return nullptr;
  if (std::size_t(symbol) >= cells.size()) {
    if (!grow) return nullptr;
    cells.resize(std::size_t(symbol) + 1);
  }
  std::vector<std::int32_t>& byLevel = cells[std::size_t(symbol)];
  if (std::size_t(level) >= byLevel.size()) {
    if (!grow) return nullptr;
    // New cells start at -1, meaning no variable.
    byLevel.resize(std::size_t(level) + 1, -1);
  }
  return &byLevel[std::size_t(level)];
}

}  // namespace

int FindVariable(QStringView name) { return FindVariable(FindSymbol(name)); }

int SetVariable(const QString& name, const QString& value, TWordKind kind, int level) {
  EngineState& e = Engine();
  // A negative level stands for the current function level.
  if (level < 0) level = e.FunctionLevel;
  int index = FindVariable(name);
  if (index < 0) {
    const bool local = IsLocalName(name);
    if (local && level == 0) {
      RaiseScriptError(MessageText(msg::kGlobalWithUnderscore, {name}));
      return -1;
    }
    if (!local && level > 0) {
      RaiseScriptError(MessageText(msg::kGlobalInFunctionBody, {name}));
      return -1;
    }
    Tvariable v;
    v.VarName = name;
    v.function_level = local ? level : 0;
    index = AppendVariable(std::move(v));
  }
  Tvariable& v = e.Variables[std::size_t(index)];
  // SetText drops any pending number, so the new text replaces an earlier SetNumber.
  v.SetText(value);
  v.kind = kind;
  return index;
}

QString GetVariableText(QStringView name) {
  const int i = FindVariable(name);
  return i < 0 ? QString() : Engine().Variables[std::size_t(i)].Text();
}

int AppendVariable(Tvariable v) {
  EngineState& e = Engine();
  // A variable appended without a symbol gets one here, which adds its name to the symbol table.
  if (v.symbol == kNoSymbol) v.symbol = InternName(v.VarName);
  e.Variables.push_back(std::move(v));
  e.VariableOrder.push_back(0);
  const int index = int(e.Variables.size()) - 1;
  const Tvariable& appended = e.Variables.back();
  // Only the first variable of a symbol and level takes the cell. A later duplicate only gets it
  // when RemoveVariable hands the cell on.
  if (std::int32_t* cell = VariableCell(appended.symbol, appended.function_level, true); cell && *cell < 0)
    *cell = index;
  const std::size_t level = std::size_t(std::max(0, appended.function_level));
  if (e.VariablesOfLevel.size() <= level) e.VariablesOfLevel.resize(level + 1, 0);
  ++e.VariablesOfLevel[level];
  VariablesChanged();
  return index;
}

const QString& Tvariable::Text() const {
  // The number's text is written on the first read. readText_ and readNumber_ are set to match it,
  // so Number() does not parse it again.
  if (numberPending_) {
    text_ = NumberText(pendingNumber_);
    readText_ = text_;
    readNumber_ = pendingNumber_;
    numberPending_ = false;
  }
  return text_;
}

QString Tvariable::TakeText() {
  Text();
  // readText_ is cleared before text_ is moved out, so a later Number() sees a mismatch and parses
  // again rather than using the old cached value.
  readText_ = QString();
  return std::move(text_);
}

void Tvariable::SetText(QString text) {
  text_ = std::move(text);
  numberPending_ = false;
}

void Tvariable::SetNumber(double value) {
  // The text is written when it is read; the number kept is the one that text reads as.
  double readBack = 0;
  if (NumberTextValue(value, readBack)) {
    pendingNumber_ = readBack;
    numberPending_ = true;
    text_.clear();
    return;
  }
  text_ = NumberText(value, readBack);
  numberPending_ = false;
  readText_ = text_;
  readNumber_ = readBack;
}

double Tvariable::Number() const {
  if (numberPending_) return pendingNumber_;
  // A different data pointer or size means text_ was replaced since the last parse, so the cached
  // number is refreshed.
  if (text_.constData() != readText_.constData() || text_.size() != readText_.size()) {
    readText_ = text_;
    readNumber_ = 0;
    ParseValueNumber(text_, readNumber_);
  }
  return readNumber_;
}

bool Tvariable::ReadNumber(double& value) const {
  if (numberPending_) {
    value = pendingNumber_;
    return true;
  }
  return ParseValueNumber(text_, value);
}

void RemoveVariable(int index) {
  EngineState& e = Engine();
  if (index < 0 || index >= int(e.Variables.size())) return;
  if (const std::size_t level = std::size_t(std::max(0, e.Variables[std::size_t(index)].function_level));
      level < e.VariablesOfLevel.size())
    --e.VariablesOfLevel[level];
  // The removed variable is moved out before the erase so that its symbol and level are still
  // known when the cells are adjusted below.
  const Tvariable removed = std::move(e.Variables[std::size_t(index)]);
  e.Variables.erase(e.Variables.begin() + index);
  e.VariableOrder.pop_back();
  // The variables after it move down one place; the removed one's cell goes to the next
  // variable of its name and level, if there is one.
  std::int32_t* handedOn = VariableCell(removed.symbol, removed.function_level, false);
  if (handedOn && *handedOn == index) *handedOn = -1;
  else handedOn = nullptr;
  // Example: removing index 2 while index 5 shares its name and level. Index 5 becomes 4, every
  // cell that held an old index i+1 now holds i, and the freed cell takes 4.
  for (std::size_t i = std::size_t(index); i < e.Variables.size(); ++i) {
    const Tvariable& moved = e.Variables[i];
    if (std::int32_t* cell = VariableCell(moved.symbol, moved.function_level, false); cell && *cell == int(i) + 1)
      *cell = int(i);
    if (handedOn && moved.symbol == removed.symbol && moved.function_level == removed.function_level) {
      *handedOn = int(i);
      handedOn = nullptr;
    }
  }
  VariablesChanged();
}

void ClearVariables() {
  EngineState& e = Engine();
  e.Variables.clear();
  e.VariableOrder.clear();
  e.VariablesOfLevel.clear();
  e.VariableCells.clear();
  VariablesChanged();
}
