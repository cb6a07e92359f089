// Expression evaluation: substitution of variables, elements and constants, calls through the
// function units, then reduction by operators in rounds, innermost brackets first.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/local_shared.h"
#include "engine/words.h"

struct CallWords;

// Evaluates words 0..lastIndex (the caller's list is not changed). On failure ErrorText is set
// and `result` is unspecified. An empty list gives EmptyWord.
void Evaluate(const TWordArray& words, int lastIndex, TWordStatus& result);
void EvaluateRange(const TWordArray& words, int from, int to, TWordStatus& result);

// The value of words from..to by their numeric program, without writing its text (a truth
// value as 1 or 0 with kind wkBool); false when the words must go to EvaluateRange.
bool ProgramValue(const TWordArray& words, int from, int to, double& number, TWordKind& kind);

// A variable's word that the phases would only substitute: alone, it is the variable's value.
inline bool IsLoneVariable(const TWordStatus& word) {
  return word.var_index >= 1 && word.power == 0 && word.kind != wkUnknownIdentifier;
}

// A value written alone that the phases leave as it is: a number, a text or a truth value.
inline bool IsLoneValue(const TWordStatus& word) {
  return word.var_index == 0 && word.power == 0 && word.slot == 0 &&
         (IsNumberKind(word.kind) || IsStringKind(word.kind) || word.kind == wkBool);
}

// The number words from..to stand for when they are a variable holding a number or have a
// numeric program that gives one, read without writing a text; false when they must go to
// EvaluateRange.
bool NumberWithoutText(const TWordArray& words, int from, int to, double& number);

// Cuts a call word's text into the function name (given to `name` unless it is nullptr) and
// its evaluated arguments. Returns false when the text is no call (an "=" before the first "(")
// or on error (ErrorText set). Without `name` the call is a script function's: a numeric
// argument comes as its number, its text not written (textPending).
// `read` receives the call's words.
bool SplitCall(const QString& callText, QString* name, TWordArray& args,
               LocalShared<const CallWords>* read = nullptr);

// Calls each(from, to) for the words of every argument among a call's argument words, cut at
// every comma; stops and gives false once `each` gives false.
template <typename Each>
bool ForEachArgument(const TWordArray& words, Each each) {
  int from = 0;
  for (int i = 0; i <= words.lastIndex() + 1; ++i) {
    if (i <= words.lastIndex() && words[i].kind != wkComma) continue;
    if (!each(from, i - 1)) return false;
    from = i + 1;
  }
  return true;
}

// The argument list of a call in progress, one per nesting of calls, kept with its room: a call
// allocates nothing for its arguments once a call as deep has run before.
class CallArguments {
 public:
  CallArguments() {
    if (depth_ == lists_.size()) lists_.push_back(std::make_unique<TWordArray>());
    list_ = lists_[depth_++].get();
  }
  ~CallArguments() {
    list_->clear();
    --depth_;
  }
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;
  TWordArray& list() { return *list_; }

 private:
  static inline std::vector<std::unique_ptr<TWordArray>> lists_;
  static inline std::size_t depth_ = 0;
  TWordArray* list_;
};

// Calls a built-in function with evaluated arguments: validated by its unit, unless the call's
// words (`site`, when given) saw it validated for arguments of the same kinds.
void CallUnit(TWordKind kind, QString& name, TWordArray& args, TWordStatus& result, const CallWords* site);

// Calls the function of a call word (a completed script-function call of the line's pass gives
// its value again); false when evaluation must end: an error, or a script function halted or
// now being stepped through.
bool PerformCall(TWordKind kind, const QString& callText, TWordStatus& result);

// Squares or cubes a numeric call result written with "²" or "³" after the function name.
void ApplyPower(TWordStatus& value, int power);

// Turns a word into a number value: kind, float_val and the engine's number text.
void SetNumber(TWordStatus& w, double value, TWordKind kind = wkFloat);
void SetBool(TWordStatus& w, bool value);

// Rounds to the nearest integer, halves to even (the engine's rule for every rounding).
double RoundHalfEven(double v);
