/*
 * Keeps one registered unit per word kind in a table indexed by that kind. Registering or
 * unregistering replaces the entry and reports a registry change. Lifecycle notices go to every
 * filled slot in kind order. Classifying a name asks the units in a fixed order, from the last to
 * the first.
 */
#include "engine/function_units.h"

#include <array>

#include "engine/engine_state.h"
#include "engine/names.h"
#include "engine/name_binding.h"

namespace {

// Slot k holds the unit whose WordKind() is k, or null; nothing here owns or deletes the units.
std::array<FunctionUnit*, kWordKindCount> g_units{};

// Classification order; a later entry overrides an earlier one.
constexpr std::array<TWordKind, 9> kClassificationOrder = {
    wkEmbeddedFunction, wkGraphFunction,  wkDBaseFunction,  wkOS_FunctionsFunction, wkFTPFunction,
    wkArduinoFunction,  wkDialogFunction, wkScriptFunction, wkJS_Function,
};

}  // namespace

void RegisterFunctionUnit(FunctionUnit* unit) {
  if (!unit) return;
  // A second unit of the same kind overwrites the first; its constants are added before
  // RegistryChanged runs.
  g_units[unit->WordKind()] = unit;
  unit->AddConstants();
  RegistryChanged();
}

void UnregisterFunctionUnit(TWordKind kind) {
  g_units[kind] = nullptr;
  RegistryChanged();
}

namespace {

template <typename Hook>
void ForEachUnit(Hook hook) {
  for (FunctionUnit* unit : g_units)
    if (unit) hook(*unit);
}

}  // namespace

void NotifyRunStarting() {
  ForEachUnit([](FunctionUnit& u) { u.RunStarting(); });
}

void NotifyProgramEnding() {
  ForEachUnit([](FunctionUnit& u) { u.ProgramEnding(); });
}

void ResetUnits() {
  ForEachUnit([](FunctionUnit& u) {
    // State is reset before the constants are added again, because an engine reset has emptied
    // ConstantsTable.
    u.ResetState();
    u.AddConstants();
  });
}

FunctionUnit* FunctionUnitFor(TWordKind kind) {
  return g_units[kind];
}

bool IsScriptFunctionName(QStringView name) {
  return Engine().ScriptFunctionNames.contains(AsciiUpper(name));
}

FunctionClass ClassifyFunctionName(QStringView name) {
  // Walking the order backwards, the first unit that knows the name is the one that wins.
  for (auto it = kClassificationOrder.rbegin(); it != kClassificationOrder.rend(); ++it) {
    // Script functions have no unit; their names are looked up in the engine's upper-cased set
    // instead, and the slot is always 0.
    if (*it == wkScriptFunction) {
      if (IsScriptFunctionName(name)) return {wkScriptFunction, 0};
      continue;
    }
    if (const FunctionUnit* unit = g_units[*it]) {
      const int slot = unit->FindFunction(name);
      if (slot >= 0) return {*it, slot};
    }
  }
  // No unit knows the name: kind wkNone, slot -1.
  return {};
}
