/*
 * Keeps the generation numbers that mark changes to arrays, variables and the registry, and tests
 * whether a NameBinding still classifies each recorded name as it did when read. A
 * NameBindingRecorder makes its binding the target of Record, which appends each classified name.
 * HoldsNow then looks at variables again, and at arrays only when their generation or the function
 * level changed.
 */
#include "engine/name_binding.h"

#include "engine/engine_state.h"

namespace {

// The binding Record writes into; null while no recorder lives, so names classified then are not
// kept.
NameBinding* g_recording = nullptr;

}  // namespace

std::uint64_t FreshGeneration() {
  // A static counter that ResetEngine does not touch, so no number repeats; the first one returned
  // is 2.
  static std::uint64_t last = 1;
  return ++last;
}

void ArraysChanged() { Engine().ArraysGeneration = FreshGeneration(); }

void VariablesChanged() { Engine().VariablesGeneration = FreshGeneration(); }

void RegistryChanged() { Engine().RegistryGeneration = FreshGeneration(); }

NameBinding::NameBinding()
    : registry_(Engine().RegistryGeneration),
      variablesChecked_(Engine().VariablesGeneration),
      symbolsChecked_(SymbolCount()),
      arraysChecked_(Engine().ArraysGeneration),
      levelChecked_(Engine().FunctionLevel) {}

bool NameBinding::HoldsNow() const {
  const EngineState& e = Engine();
  if (registry_ != e.RegistryGeneration) return false;
  const bool sameLevel = levelChecked_ == e.FunctionLevel;
  if (!sameLevel || variablesChecked_ != e.VariablesGeneration) {
    // A name without a symbol is no variable's, until a variable of that name gives it one.
    const std::size_t symbols = SymbolCount();
    for (const Name& n : names_) {
      // A name without a symbol is looked up again only when symbols were added since the last
      // check.
      if (n.symbol == kNoSymbol && symbolsChecked_ != symbols) n.symbol = FindSymbol(n.text);
      if ((FindVariable(n.symbol) >= 0) != n.variable) return false;
    }
    symbolsChecked_ = symbols;
  }
  // Only an underscore name is an array at one level and not at another.
  if (asksArrays_ && (arraysChecked_ != e.ArraysGeneration || (!sameLevel && asksLocalArrays_))) {
    for (const Name& n : names_)
      if (!n.variable && !n.constant && (FindArray(n.text) > 0) != n.array) return false;
  }
  // Remembering these lets the next call in the same tables and level return true at once, as for
  // a loop's lines pass after pass.
  variablesChecked_ = e.VariablesGeneration;
  arraysChecked_ = e.ArraysGeneration;
  levelChecked_ = e.FunctionLevel;
  return true;
}

// Saves the outer target for the destructor to restore, so recorders must end in the reverse order
// of their making.
NameBindingRecorder::NameBindingRecorder(NameBinding& binding) : outer_(g_recording) { g_recording = &binding; }

NameBindingRecorder::~NameBindingRecorder() { g_recording = outer_; }

void NameBindingRecorder::Record(const QString& name, SymbolId symbol, bool variable, bool constant, bool array) {
  if (!g_recording) return;
  NameBinding& b = *g_recording;
  const bool local = IsLocalName(name);
  b.names_.push_back({name, symbol, variable, constant, array, local});
  // Only names that are neither a variable nor a constant depend on the array table, so only they
  // make HoldsNow look at arrays.
  if (!variable && !constant) {
    b.asksArrays_ = true;
    b.asksLocalArrays_ = b.asksLocalArrays_ || local;
  }
}
