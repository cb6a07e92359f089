#include "engine/numeric_program.h"

#include <array>
#include <cmath>

#include "engine/arrays.h"
#include "engine/call_words.h"
#include "engine/engine_state.h"
#include "engine/function_units.h"
#include "engine/evaluator.h"
#include "engine/local_shared.h"
#include "engine/messages.h"
#include "engine/names.h"
#include "engine/program_parts.h"
#include "engine/script_error.h"
#include "engine/script_functions.h"

namespace {

void SetValue(NumericValue& v, double number, TWordKind kind) { v = {number, false, kind}; }
void SetTruth(NumericValue& v, bool truth) { v = {truth ? 1.0 : 0.0, truth, wkBool}; }

}  // namespace

// Room for the texts of a program's slots, taken once per nesting of replays (a pure call's
// argument may replay a program of its own) and emptied after each replay, so that no text stays
// shared with a slot. Programs without texts take none.
class TextRoom {
 public:
  explicit TextRoom(const NumericProgram& p) : textSlots_(p.textSlots) {
    if (!textSlots_.empty()) Take();
  }
  ~TextRoom() {
    if (texts_) GiveBack();
  }
  TextRoom(const TextRoom&) = delete;
  TextRoom& operator=(const TextRoom&) = delete;
  QString* texts() { return texts_; }

 private:
  [[gnu::noinline]] void Take() {
    if (depth_ == pool_.size()) pool_.push_back(std::make_unique<std::array<QString, 256>>());
    texts_ = pool_[depth_++]->data();
  }
  [[gnu::noinline]] void GiveBack() {
    for (std::uint8_t slot : textSlots_) texts_[slot] = QString();
    --depth_;
  }
  const std::vector<std::uint8_t>& textSlots_;
  QString* texts_ = nullptr;
  static inline std::vector<std::unique_ptr<std::array<QString, 256>>> pool_;
  static inline std::size_t depth_ = 0;
};

struct NumericPrograms::Entry {
  int from, to;
  bool general;      // the words rule a program out
  bool scriptCalls;  // the words call script functions
  std::unique_ptr<NumericProgram> program;
};

namespace {
std::uint64_t g_runs = 0;
const TWordArray* g_scopeWords = nullptr;
const NumericPrograms* g_scopePrograms = nullptr;
}  // namespace

ProgramWordsScope::ProgramWordsScope(const TWordArray* words, const NumericPrograms* programs)
    : outerWords_(g_scopeWords), outerPrograms_(g_scopePrograms) {
  g_scopeWords = words;
  g_scopePrograms = programs;
}

ProgramWordsScope::~ProgramWordsScope() {
  g_scopeWords = outerWords_;
  g_scopePrograms = outerPrograms_;
}

const NumericPrograms* ProgramWordsScope::ProgramsOf(const TWordArray& words) {
  return &words == g_scopeWords ? g_scopePrograms : nullptr;
}

std::uint64_t NumericPrograms::RunCount() { return g_runs; }

AssignmentScope::AssignmentScope(const TWordArray& words, int from, int to, int variableIndex) : outer_(current_) {
  current_ = {&words, from, to, variableIndex};
}

AssignmentScope::~AssignmentScope() { current_ = outer_; }

Tvariable* AssignmentScope::TargetOf(const TWordArray& words, int from, int to) {
  const Assignment& a = current_;
  if (a.words != &words || a.from != from || a.to != to) return nullptr;
  std::vector<Tvariable>& variables = Engine().Variables;
  return a.variableIndex >= 1 && a.variableIndex <= int(variables.size()) ? &variables[std::size_t(a.variableIndex - 1)]
                                                                            : nullptr;
}

NumericPrograms::NumericPrograms() = default;
NumericPrograms::~NumericPrograms() = default;

NumericPrograms::Entry& NumericPrograms::EntryFor(const TWordArray& words, int from, int to) const {
  for (const auto& e : entries_)
    if (e->from == from && e->to == to) return *e;
  entries_.push_back(std::make_unique<Entry>(
      Entry{from, to, !MayMakeProgram(words, from, to, true), HasScriptCall(words, from, to), nullptr}));
  return *entries_.back();
}

namespace {

// The variable the name stands for at the current function level, if there is one.
const Tvariable* VariableNamed(SymbolId symbol) {
  const int index = FindVariable(symbol);
  return index >= 0 ? &Engine().Variables[std::size_t(index)] : nullptr;
}

// The variable's value when it holds the expected kind; a text goes to `text`.
bool VariableValue(SymbolId symbol, TWordKind kind, NumericValue& v, QString* text = nullptr) {
  const Tvariable* var = VariableNamed(symbol);
  if (!var || var->kind != kind) return false;
  if (IsNumberKind(kind)) {
    SetValue(v, var->Number(), kind);
  } else if (kind == wkBool) {
    SetTruth(v, SameName(var->Text(), u"TRUE"));
  } else {
    v.kind = kind;
    *text = var->Text();
  }
  return true;
}

}  // namespace

// The element as ReadElement reads it; false for anything that reading would report (the
// general way then reports it).
bool NumericPrograms::ElementValue(const TWordArray& words, const NumericOperand& o, GeneralEvaluation evaluate,
                                   NumericValue& v) const {
  EngineState& e = Engine();
  if (o.arraysFound != e.ArraysGeneration || o.levelFound != e.FunctionLevel) {
    o.arrayFound = FindArray(o.arrayName);
    o.arraysFound = e.ArraysGeneration;
    o.levelFound = e.FunctionLevel;
  }
  const int array = o.arrayFound;
  if (array == 0 || e.Array(array).data_type != o.kind) return false;
  std::int64_t indexes[kMaxArrayDimensions];
  int given = 0;
  for (const ElementIndex& s : o.indexes) {
    NumericValue index{0, false, wkFloat};
    if (s.from == ElementIndex::Literal) {
      index.number = s.literal;
    } else if (s.from == ElementIndex::Variable) {
      const Tvariable* var = VariableNamed(s.variable);
      if (!var || !IsNumberKind(var->kind) || !VariableValue(s.variable, var->kind, index)) return false;
    } else if (!IndexValue(words, s.first, s.last, evaluate, index) || !IsNumberKind(index.kind)) {
      return false;
    }
    if (!(std::fabs(index.number) < 9e15)) return false;
    indexes[given++] = std::int64_t(RoundHalfEven(index.number));
  }
  const t_arr_specification& a = e.Array(array);
  std::int64_t offset = 0;
  if (!OffsetOfIndexes(a, indexes, given, offset)) return false;
  if (a.data_type == wkInt) SetValue(v, double(a.P->ints[std::size_t(offset)]), wkInt);
  else SetValue(v, a.P->floats[std::size_t(offset)], wkFloat);
  return true;
}

bool NumericPrograms::IndexValue(const TWordArray& words, int from, int to, GeneralEvaluation evaluate,
                                 NumericValue& out) const {
  Entry& entry = EntryFor(words, from, to);
  if (entry.program && Replay(*entry.program, words, evaluate, out)) return true;
  if (entry.general || entry.scriptCalls) return false;
  TWordStatus r;
  EvaluateGenerally(entry, words, r, evaluate);
  if (ErrorPending()) {
    Engine().ErrorText.clear();
    return false;
  }
  out = {r.float_val, r.bool_val, r.kind};
  return IsPlainValueKind(r.kind);
}

bool NumericPrograms::ProgramValue(const TWordArray& words, int from, int to, GeneralEvaluation evaluate,
                                   NumericValue& out) const {
  const Entry& entry = EntryFor(words, from, to);
  return entry.program && Replay(*entry.program, words, evaluate, out);
}

// The call's value as Dispatch gives it, from its argument evaluated the way the call's
// evaluation would: a literal as it stands, a variable's text and number (a null text while
// the variable's number has no text written yet), an expression's value with its text.
bool NumericPrograms::CallValue(const NumericCall& c, GeneralEvaluation evaluate, NumericValue& v) const {
  // The argument's words were read when the program was made: once a name among them reads
  // otherwise, the general way reads them anew.
  const CallWords* words = c.words.get();
  if (c.argument.from != ElementIndex::Literal && !words->binding.HoldsNow()) return false;
  TWordStatus argument;
  switch (c.argument.from) {
    case ElementIndex::Literal:
      argument = c.literal;
      break;
    case ElementIndex::Variable: {
      const Tvariable* var = VariableNamed(words->words[0].symbol);
      if (!var || !IsNumberKind(var->kind)) return false;
      argument.kind = var->kind;
      argument.float_val = var->Number();
      if (!var->TextUnwritten()) argument.str = var->Text();  // else it stays unwritten (null)
      break;
    }
    case ElementIndex::Expression: {
      NumericValue x;
      if (!words->programs.ProgramValue(words->words, c.argument.first, c.argument.last, evaluate, x) ||
          !IsNumberKind(x.kind))
        return false;
      SetNumber(argument, x.number, x.kind);
      break;
    }
  }
  double result = 0;
  if (!c.function.value(c.function, argument, result)) return false;
  Engine().CallExpression = c.text;
  SetValue(v, result, wkFloat);
  return true;
}

// A pure call's value as an operand of the kind it had when the program was made.
bool NumericPrograms::PureOperandValue(const NumericCall& c, GeneralEvaluation evaluate, TWordKind kind, NumericValue& v,
                                       QString* text) const {
  TWordStatus result;
  if (!PureCallValue(c, evaluate, result) || result.kind != kind) return false;
  if (IsStringKind(kind)) {
    v.kind = kind;
    *text = std::move(result.str);
  } else {
    SetValue(v, result.float_val, wkFloat);
  }
  return true;
}

// The pure call's value as the general evaluation gives it: its arguments as SplitCall evaluates
// them, then the unit's call. Whatever would fail declines, with nothing changed, and leaves the
// call to the general way.
bool NumericPrograms::PureCallValue(const NumericCall& c, GeneralEvaluation evaluate, TWordStatus& result) const {
  const CallWords& words = *c.words;
  if (!words.binding.HoldsNow()) return false;
  EngineState& e = Engine();
  e.CallExpression = c.text;
  CallArguments arguments;
  TWordArray& args = arguments.list();
  for (const CallArgument& a : c.arguments) {
    TWordStatus value;
    if (a.call) {
      if (!PureCallValue(*a.call, evaluate, value)) return false;
    } else if (a.first == a.last) {
      EvaluateRange(words.words, a.first, a.first, value);
      if (ErrorPending()) {
        e.ErrorText.clear();
        return false;
      }
      value.var_index = VariableIndexOf(words.words[a.first]);
    } else {
      NumericValue x;
      if (!words.programs.ProgramValue(words.words, a.first, a.last, evaluate, x) || !IsNumberKind(x.kind))
        return false;
      SetNumber(value, x.number, x.kind);
    }
    args.append(std::move(value));
  }
  QString name = words.name;
  try {
    CallUnit(c.pureKind, name, args, result, &words);
  } catch (const ScriptException&) {
    return false;
  }
  if (ErrorPending()) {
    e.ErrorText.clear();
    return false;
  }
  return true;
}

namespace {

// Runs traced steps on the operands' values in `slots`; false when an operation fails (the
// general way reports it).
bool RunTracedSteps(const std::vector<TracedStep>& steps, std::uint8_t resultSlot, NumericValue* slots,
                    QString* texts, NumericValue& out) {
  for (const TracedStep& s : steps) {
    NumericValue& a = slots[s.left];
    const NumericValue& b = slots[s.right];
    switch (s.operation) {
      case TracedOperation::Arithmetic: {
        const double r = ArithmeticValue(a.number, s.op, b.number);
        if (ArithmeticFailed(r, s.op)) return false;
        SetValue(a, r, ArithmeticKind(a.kind, b.kind, s.op));
        break;
      }
      case TracedOperation::Bitwise: {
        double r;
        if (!BitwiseValue(a.number, s.op, b.number, r)) return false;
        SetValue(a, r, wkInt);
        break;
      }
      case TracedOperation::KindsDiffer: SetTruth(a, s.op == opNotEqual); break;
      case TracedOperation::CompareNumbers: SetTruth(a, CompareNumberValues(a.number, s.op, b.number)); break;
      case TracedOperation::Logic: SetTruth(a, s.op == opOr ? (a.truth || b.truth) : (a.truth && b.truth)); break;
      case TracedOperation::Negate: a.number = -a.number; break;
      case TracedOperation::Not: SetTruth(a, !a.truth); break;
      case TracedOperation::Concatenate: texts[s.left].append(texts[s.right]); break;
      case TracedOperation::CompareTexts:
        SetTruth(a, CompareTextValues(texts[s.left], a.kind, s.op, texts[s.right], b.kind));
        break;
    }
  }
  out = slots[resultSlot];
  return true;
}

// Runs the program's steps on the operands' values; false when an operation fails. A text
// result goes to `text`.
bool RunSteps(const NumericProgram& p, NumericValue* values, QString* texts, NumericValue& out, QString* text) {
  if (!RunTracedSteps(p.steps, p.resultSlot, values, texts, out)) return false;
  if (text && IsStringKind(out.kind)) *text = std::move(texts[p.resultSlot]);
  return true;
}

}  // namespace

template <bool kTexts>
bool NumericPrograms::OperandValues(const NumericProgram& p, const TWordArray& words, GeneralEvaluation evaluate,
                                    NumericValue* values, QString* texts) const {
  for (const NumericOperand& o : p.operands) {
    NumericValue& v = values[o.slot];
    // A program with text operands has room for their texts.
    QString* text = kTexts && IsStringKind(o.kind) ? &texts[o.slot] : nullptr;
    if (o.call) {
      const NumericCall& c = *o.call;
      if (c.pureKind != wkNone ? !PureOperandValue(c, evaluate, o.kind, v, text)
                               : !c.script && !CallValue(c, evaluate, v))
        return false;
    } else if (!o.arrayName.isEmpty()) {
      if (!ElementValue(words, o, evaluate, v)) return false;
    } else if (o.variable == kNoSymbol) {
      v = {o.number, o.truth, o.kind};
      if (text) *text = o.text;
    } else if (!VariableValue(o.variable, o.kind, v, text)) {
      return false;
    }
  }
  return true;
}

bool NumericPrograms::Replay(const NumericProgram& p, const TWordArray& words, GeneralEvaluation evaluate,
                             NumericValue& out, QString* text, Tvariable* assigned) const {
  if (p.scriptCalls) return false;
  // Most programs have no texts: they go straight through.
  if (!p.textSlots.empty()) return ReplayWithTexts(p, words, evaluate, out, text, assigned);
  std::array<NumericValue, 256> values;
  return OperandValues<false>(p, words, evaluate, values.data(), nullptr) &&
         RunTracedSteps(p.steps, p.resultSlot, values.data(), nullptr, out);
}

bool NumericPrograms::ReplayWithTexts(const NumericProgram& p, const TWordArray& words, GeneralEvaluation evaluate,
                                      NumericValue& out, QString* text, Tvariable* assigned) const {
  if (!text && IsStringKind(p.resultKind)) return false;
  std::array<NumericValue, 256> values;
  TextRoom room(p);
  if (!OperandValues<true>(p, words, evaluate, values.data(), room.texts())) return false;
  // Every operand is read: the variable the value is assigned to may lend its text to be
  // appended to in place. It takes the text back, as it was, when the steps fail (also for
  // want of memory); the assignment gives it the value otherwise.
  struct Loan {
    Tvariable* lender = nullptr;
    QString* text = nullptr;
    qsizetype length = 0;
    ~Loan() {
      if (!lender) return;
      text->truncate(length);
      lender->SetText(std::move(*text));
    }
  } loan;
  if (assigned && p.appendSlot && VariableNamed(p.appendVariable) == assigned) {
    loan.text = &room.texts()[p.appendSlot];
    *loan.text = assigned->TakeText();
    loan.length = loan.text->size();
    loan.lender = assigned;
  }
  if (!RunSteps(p, values.data(), room.texts(), out, text)) return false;
  loan.lender = nullptr;
  return true;
}

NumericPrograms::Outcome NumericPrograms::ReplayCalling(const NumericProgram& p, const TWordArray& words,
                                                         GeneralEvaluation evaluate, NumericValue& out,
                                                         QString* text) const {
  std::array<NumericValue, 256> values;
  TextRoom room(p);
  if (!OperandValues<true>(p, words, evaluate, values.data(), room.texts())) return Outcome::Declined;
  const std::size_t taken = CompletedCallsTaken();
  for (const NumericOperand& o : p.operands) {
    if (!o.call || !o.call->script) continue;
    TWordStatus result;
    if (!PerformCall(wkScriptFunction, o.call->text, result)) return Outcome::Ended;
    if (result.kind != o.kind) {
      TakeCompletedCallsFrom(taken);
      return Outcome::Declined;
    }
    SetValue(values[o.slot], result.float_val, result.kind);
  }
  if (RunSteps(p, values.data(), room.texts(), out, text)) return Outcome::Value;
  TakeCompletedCallsFrom(taken);
  return Outcome::Declined;
}


void NumericPrograms::Evaluate(const TWordArray& words, int from, int to, TWordStatus& result,
                               GeneralEvaluation evaluate) const {
  Entry& entry = EntryFor(words, from, to);
  NumericValue r;
  QString text;
  if (entry.program) {
    const Outcome outcome = entry.program->scriptCalls ? ReplayCalling(*entry.program, words, evaluate, r, &text)
                            : Replay(*entry.program, words, evaluate, r, &text,
                                     AssignmentScope::TargetOf(words, from, to)) ? Outcome::Value
                                                                                  : Outcome::Declined;
    if (outcome == Outcome::Ended) {
      result = EmptyWord;  // as the general evaluation leaves it
      return;
    }
    if (outcome == Outcome::Value) {
      ++g_runs;
      result = TWordStatus{};
      if (r.kind == wkBool) {
        SetBool(result, r.truth);
      } else if (IsStringKind(r.kind)) {
        result.kind = r.kind;  // as the concatenation leaves it
        result.str = std::move(text);
      } else {
        SetNumber(result, r.number, r.kind);
      }
      return;
    }
  }
  EvaluateGenerally(entry, words, result, evaluate);
}

bool NumericPrograms::Replayed(const TWordArray& words, int from, int to, GeneralEvaluation evaluate,
                               double& number, TWordKind& kind) const {
  NumericValue r;
  if (!ProgramValue(words, from, to, evaluate, r)) return false;
  ++g_runs;
  number = r.number;
  kind = r.kind;
  return true;
}

void NumericPrograms::EvaluateGenerally(Entry& entry, const TWordArray& words, TWordStatus& result,
                                        GeneralEvaluation evaluate) const {
  TWordArray w;
  w.assign(words, entry.from, entry.to);
  if (entry.general) {
    evaluate(w, result, nullptr);
    return;
  }
  for (int i = 0; i <= w.lastIndex(); ++i) w[i].slot = std::uint8_t(i + 1);
  ReductionTrace trace;
  evaluate(w, result, &trace);
  bool never = false;
  entry.program = ErrorPending() ? nullptr : MakeProgram(words, entry.from, trace, result, never);
  entry.general = never;
  result.slot = 0;
}
