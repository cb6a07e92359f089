// What the names of a text were classified as when it was read. The words of a line depend on
// what its names are at that moment (a variable, a constant, an array, a function, nothing
// yet); a binding records that for each name, and words read under it are taken again exactly
// while every name still classifies the same way. Which variable a name stands for is not part
// of it: the words look that up by the name's symbol at each use (VariableIndexOf), so one
// binding serves every level of a recursion. Asking is a look at the variable cells of the
// names, and at the arrays only after the array table changed.
#pragma once

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/symbols.h"

class NameBinding {
 public:
  // An empty binding of the present registry: made as a text is read.
  NameBinding();
  // True when reading the text now would classify every name as it did.
  bool HoldsNow() const;

 private:
  friend class NameBindingRecorder;
  struct Name {
    QString text;
    mutable SymbolId symbol = kNoSymbol;  // found once the name has one
    bool variable = false;       // read as a variable (which one depends on the level)
    bool constant = false;       // read as a constant (arrays do not matter then)
    bool array = false;          // read as an array
    bool local = false;          // an underscore name: its arrays depend on the level
  };
  std::vector<Name> names_;
  std::uint64_t registry_ = 0;
  bool asksArrays_ = false;
  bool asksLocalArrays_ = false;
  // The variable table, array table and level the binding was last found to hold in: asked
  // again in the same ones (a loop's lines, pass after pass), it holds without looking.
  mutable std::uint64_t variablesChecked_ = 0;
  mutable std::size_t symbolsChecked_ = 0;
  mutable std::uint64_t arraysChecked_ = 0;
  mutable std::int32_t levelChecked_ = -1;
};

// Records into a binding the names classified while it lives. Recorders nest; the innermost
// one records.
class NameBindingRecorder {
 public:
  explicit NameBindingRecorder(NameBinding& binding);
  ~NameBindingRecorder();
  NameBindingRecorder(const NameBindingRecorder&) = delete;
  NameBindingRecorder& operator=(const NameBindingRecorder&) = delete;

  // Called by the classification of a name.
  static void Record(const QString& name, SymbolId symbol, bool variable, bool constant, bool array);

 private:
  NameBinding* outer_;
};

// A few values read from one text, each with the binding it was read under: a line may meet
// its names as they were before and after it made one of them (a loop's first pass makes its
// variable, a body's first line a local), again at every call.
template <typename T>
class BoundValues {
 public:
  static constexpr std::size_t kMaxValues = 8;

  // The value whose binding holds now, or nullptr. The one found last is asked first.
  const T* Find() const {
    if (last_ < values_.size() && values_[last_].first.HoldsNow()) return &values_[last_].second;
    for (std::size_t i = 0; i < values_.size(); ++i)
      if (i != last_ && values_[i].first.HoldsNow()) {
        last_ = i;
        return &values_[i].second;
      }
    return nullptr;
  }
  void Keep(NameBinding binding, T value) {
    if (values_.size() < kMaxValues) {
      last_ = values_.size();
      values_.emplace_back(std::move(binding), std::move(value));
      return;
    }
    last_ = next_;
    values_[next_] = {std::move(binding), std::move(value)};
    next_ = (next_ + 1) % kMaxValues;
  }

 private:
  std::vector<std::pair<NameBinding, T>> values_;
  mutable std::size_t last_ = 0;
  std::size_t next_ = 0;
};

// Generations of what classifies names besides the variables: every change takes a number
// never handed out before (also across ResetEngine).
std::uint64_t FreshGeneration();
// Arrays created, deleted, renamed or moved to another level.
void ArraysChanged();
// Variables appended or removed.
void VariablesChanged();
// Constants, units or the script's function list changed.
void RegistryChanged();
