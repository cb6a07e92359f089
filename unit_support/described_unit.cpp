/*
 * Makes a description table callable as a unit. With a dispatcher, every call goes to it. Without
 * one, each call raises 'unit not available' naming the module in the interface language. Function
 * lookups go through the table's descriptions. Every hook runs only if set, and the
 * numeric-function and pure-function hooks answer nothing unless a dispatcher exists.
 */
#include "unit_support/described_unit.h"

#include <memory>
#include <vector>

#include "engine/local_texts.h"
#include "engine/messages.h"
#include "unit_support/validation.h"

using namespace Qt::Literals::StringLiterals;

DescribedUnit::DescribedUnit(TableId table, UnitDispatcher dispatcher, UnitHooks hooks)
    : table_(table), dispatcher_(dispatcher), hooks_(hooks) {}

DescribedUnit::DescribedUnit(TableId table, QString moduleEn, QString moduleRu)
    : table_(table), moduleEn_(std::move(moduleEn)), moduleRu_(std::move(moduleRu)) {}

TWordKind DescribedUnit::WordKind() const { return Table(table_).kind; }

int DescribedUnit::FindFunction(QStringView name) const {
  const int found = FindFunctionDescription(Table(table_), name);
  // A found description becomes its matched slot, and a name that is not found stays -1.
  return found < 0 ? -1 : MatchedSlot(found);
}

void DescribedUnit::Validate(QString& name, const TWordArray& args) {
  // JavaScript-mapped calls are not validated.
  if (table_ != TableId::JS) ValidateFunctionCall(WordKind(), name, args);
}

void DescribedUnit::Dispatch(const QString& name, const TWordArray& args, TWordStatus& result) {
  // Resetting first means a dispatcher that sets nothing, or a unit without one, leaves the result
  // empty.
  result = EmptyWord;
  if (dispatcher_) {
    dispatcher_(name, args, result);
    return;
  }
  // Language index 1 picks the Russian module name, and any other index the English one.
  const QString module = LanguageIndex() == 1 ? moduleRu_ : moduleEn_;
  RaiseScriptError(LocalText(LocalTextId::UnitNotAvailable, {name, module}));
}

const T_FunctionDescription* DescribedUnit::DescriptionOf(QStringView name) const {
  const DescriptionTable& table = Table(table_);
  const int found = FindFunctionDescription(table, name);
  return found < 0 ? nullptr : &MatchedEntry(table, found);
}

NumericFunction DescribedUnit::NumericFunctionFor(QStringView name) const {
  // Without a dispatcher, Dispatch only raises an error, so no numeric form is offered even when
  // the hook is set.
  if (!hooks_.numericFunction || !dispatcher_) return {};
  const T_FunctionDescription* function = DescriptionOf(name);
  return function ? hooks_.numericFunction(*function) : NumericFunction{};
}

bool DescribedUnit::IsPureFunction(QStringView name) const {
  if (!hooks_.pureFunction || !dispatcher_) return false;
  const T_FunctionDescription* function = DescriptionOf(name);
  return function && hooks_.pureFunction(*function);
}

void DescribedUnit::AddConstants() {
  if (hooks_.addConstants) hooks_.addConstants();
}
void DescribedUnit::RunStarting() {
  if (hooks_.runStarting) hooks_.runStarting();
}
void DescribedUnit::ResetState() {
  if (hooks_.resetState) hooks_.resetState();
}
void DescribedUnit::ProgramEnding() {
  if (hooks_.programEnding) hooks_.programEnding();
}
