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
#include "engine/script_error.h"
#include "engine/script_functions.h"

// Where an index of an element comes from: a number written in the line, a variable, or an
// expression of the line's words (which has a program of its own).
struct ElementIndex {
  enum From : std::uint8_t { Literal, Variable, Expression } from;
  double literal = 0;
  SymbolId variable = kNoSymbol;
  int first = 0, last = 0;  // the expression's words
};

struct NumericCall;

// An argument of a pure function's call: words first..last of the call's own words (a variable
// or a value alone, or a numeric expression), or a pure call alone.
struct CallArgument {
  int first = 0, last = 0;
  LocalShared<const NumericCall> call;
};

// A call standing where its call word stood: of a NumericFunction with one argument, of a pure
// function (FunctionUnit::IsPureFunction) with its arguments, or of a script function.
struct NumericCall {
  bool script = false;    // a script function: called as the general evaluation calls it
  NumericFunction function;
  ElementIndex argument;  // in the call's own words
  TWordStatus literal;    // the argument as the evaluation substitutes it, when it is a literal
  TWordKind pureKind = wkNone;  // the unit of a pure function's call; wkNone otherwise
  std::vector<CallArgument> arguments;  // of a pure function's call
  LocalShared<const CallWords> words;
  QString text;           // the call word's text
};

struct NumericOperand {
  std::uint8_t slot;
  SymbolId variable;      // a variable's symbol; kNoSymbol for a literal or an element
  TWordKind kind;         // a variable's or an array's kind when the program was made
  double number;          // a literal's value
  bool truth;
  QString text;           // a text literal's value
  QString arrayName;      // an element's array
  std::vector<ElementIndex> indexes;
  LocalShared<const NumericCall> call;  // for a call
};

namespace {

bool IsPlainValueKind(TWordKind k) { return k == wkFloat || k == wkInt || k == wkBool; }
bool IsProgramValueKind(TWordKind k) { return IsPlainValueKind(k) || IsStringKind(k); }

// The unit of a call word of a built-in function, if it has one.
const FunctionUnit* BuiltInUnitOf(const TWordStatus& call) {
  if (!IsCallKind(call.kind) || call.kind == wkScriptFunction) return nullptr;
  return FunctionUnitFor(call.kind);
}

// The direct computation of a call word's function, when it has one.
NumericFunction NumericFunctionOf(const TWordStatus& call) {
  const FunctionUnit* unit = BuiltInUnitOf(call);
  return unit ? unit->NumericFunctionFor(TextBeforeBracket(call.str).trimmed()) : NumericFunction{};
}

bool IsPureCall(const TWordStatus& call) {
  const FunctionUnit* unit = BuiltInUnitOf(call);
  return unit && call.power == 0 && unit->IsPureFunction(TextBeforeBracket(call.str).trimmed());
}

constexpr std::uint32_t kTraceableOperators =
    (1u << opOr) | (1u << opAnd) | (1u << opNot) | (1u << opPlus) | (1u << opMinus) |
    (1u << opMultiply) | (1u << opDivide) | (1u << opRemainder) | (1u << opGreater) |
    (1u << opGreaterEqual) | (1u << opLess) | (1u << opLessEqual) | (1u << opEqual) |
    (1u << opNotEqual) | (1u << opShiftLeft) | (1u << opShiftRight) | (1u << opBitAnd) |
    (1u << opBitXor) | (1u << opBitOr);

// Whether the words can ever make a program: operands (numbers, truth values, variables,
// elements, calls of numeric functions or, where allowed, of script functions, but not both),
// operators and brackets only, and at least one operator.
bool MayMakeProgram(const TWordArray& words, int from, int to, bool scriptCallsAllowed = false) {
  if (to <= from || to - from + 1 > 255) return false;
  bool anOperator = false, scriptCalls = false, numericCalls = false;
  for (int i = from; i <= to; ++i) {
    const TWordStatus& w = words[i];
    if (w.power != 0) return false;
    if (w.var_index >= 1) continue;
    switch (w.kind) {
      case wkFloat: case wkInt: case wkBool: case wkConst: case wkColor: case wkMouseEvent:
      case wkString: case wkStringDQ:
      case wkOpeningBracket: case wkClosingBracket:
      case wkArrayName: case wkOpeningSquareBracket: case wkClosingSquareBracket: case wkComma:
        break;
      case wkOperator:
        if (!(kTraceableOperators & (1u << w.op))) return false;
        anOperator = true;
        break;
      case wkScriptFunction:
        if (!scriptCallsAllowed) return false;
        scriptCalls = true;
        break;
      default:
        if (!NumericFunctionOf(w) && !IsPureCall(w)) return false;
        numericCalls = true;
    }
  }
  return anOperator && !(scriptCalls && numericCalls);
}

bool HasScriptCall(const TWordArray& words, int from, int to) {
  for (int i = from; i <= to; ++i)
    if (words[i].kind == wkScriptFunction) return true;
  return false;
}

void SetValue(NumericValue& v, double number, TWordKind kind) { v = {number, false, kind}; }
void SetTruth(NumericValue& v, bool truth) { v = {truth ? 1.0 : 0.0, truth, wkBool}; }

}  // namespace

struct NumericProgram {
  std::vector<NumericOperand> operands;
  std::vector<TracedStep> steps;
  std::uint8_t resultSlot = 0;
  TWordKind resultKind = wkNone;  // the same at every replay: the operands' kinds decide it
  bool scriptCalls = false;  // some operands are script-function calls
  std::vector<std::uint8_t> textSlots;  // the slots whose operands are texts
  // The slot of a text variable whose text the steps only append to and that is the result:
  // assigned to that variable, the program may append to its text in place; 0 for none.
  std::uint8_t appendSlot = 0;
  SymbolId appendVariable = kNoSymbol;
};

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
  const int array = FindArray(o.arrayName);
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

namespace {

// The indexes of the element whose name is words[at], as ElementOffset cuts them; false when
// one is no literal, variable or program-worthy expression.
bool ElementIndexes(const TWordArray& words, int at, std::vector<ElementIndex>& indexes) {
  if (words[at + 1].kind != wkOpeningSquareBracket) return false;
  int depth = 0, first = at + 2;
  for (int i = first; i <= words.lastIndex(); ++i) {
    const TWordKind k = words[i].kind;
    if (!EndsElementIndex(k, depth)) continue;
    if (indexes.size() == kMaxArrayDimensions) return false;
    const TWordStatus& w = words[first];
    if (first == i - 1 && w.kind == wkFloat && w.var_index == 0) {
      indexes.push_back({ElementIndex::Literal, w.float_val});
    } else if (first == i - 1 && w.var_index >= 1) {
      indexes.push_back({ElementIndex::Variable, 0, w.symbol});
    } else if (MayMakeProgram(words, first, i - 1)) {
      indexes.push_back({ElementIndex::Expression, 0, 0, first, i - 1});
    } else {
      return false;
    }
    first = i + 1;
    if (k == wkClosingSquareBracket) return true;
  }
  return false;
}

// Pure calls nested deeper than this go the general way (which bounds the nesting itself).
constexpr int kMaxPureCallNesting = 8;

// A pure function's call word as an operand or an argument; nullptr when an argument is not a
// variable or value alone, a numeric expression or such a call.
LocalShared<const NumericCall> MakePureCall(const TWordStatus& word, int nesting = 0) {
  if (nesting > kMaxPureCallNesting || !IsPureCall(word)) return nullptr;
  LocalShared<const CallWords> words = ReadCallWords(word.str);
  if (!words || words->hasElements || words->takesNames || words->callsScriptFunction ||
      (words->shape != CallWords::WithArguments && words->shape != CallWords::NoArguments))
    return nullptr;
  auto call = MakeLocalShared<NumericCall>();
  call->pureKind = word.kind;
  call->text = word.str;
  const TWordArray& w = words->words;
  // Cut at every comma, as SplitCall cuts.
  for (int from = 0, i = 0; words->shape == CallWords::WithArguments && i <= w.lastIndex() + 1; ++i) {
    if (i <= w.lastIndex() && w[i].kind != wkComma) continue;
    CallArgument a{from, i - 1, nullptr};
    const TWordStatus& first = w[from];
    if (a.first > a.last) return nullptr;
    if (a.first < a.last) {
      if (!MayMakeProgram(w, a.first, a.last)) return nullptr;
    } else if (IsCallKind(first.kind)) {
      if (!(a.call = MakePureCall(first, nesting + 1))) return nullptr;
    } else if (!IsLoneVariable(first) && !IsLoneValue(first)) {
      return nullptr;
    }
    call->arguments.push_back(std::move(a));
    from = i + 1;
  }
  call->words = std::move(words);
  return call;
}

// The call word as an operand; nullptr when its argument is not one a program can compute:
// a single number literal, variable or numeric expression.
LocalShared<const NumericCall> MakeCall(const TWordStatus& word, TWordKind resultKind) {
  const NumericFunction function = NumericFunctionOf(word);
  if (!function) return MakePureCall(word);
  if (resultKind != wkFloat) return nullptr;
  // Kept since the evaluation just read it.
  LocalShared<const CallWords> words = ReadCallWords(word.str);
  if (!words || words->shape != CallWords::WithArguments || words->hasElements) return nullptr;
  const TWordArray& a = words->words;
  const int last = a.lastIndex();
  for (int i = 0; i <= last; ++i)
    if (a[i].kind == wkComma) return nullptr;
  auto call = MakeLocalShared<NumericCall>();
  call->function = function;
  call->text = word.str;
  const TWordStatus& first = a[0];
  if (last == 0 && first.var_index >= 1) {
    call->argument = {ElementIndex::Variable, 0, first.symbol};
  } else if (last == 0 && IsNumberKind(first.kind)) {
    call->argument = {ElementIndex::Literal};
    call->literal = first;
  } else if (last == 0 && (first.kind == wkConst || first.kind == wkColor || first.kind == wkMouseEvent)) {
    call->argument = {ElementIndex::Literal};
    SetNumber(call->literal, first.float_val);  // as substitution writes a constant
  } else if (MayMakeProgram(a, 0, last)) {
    call->argument = {ElementIndex::Expression, 0, 0, 0, last};
  } else {
    return nullptr;
  }
  call->words = std::move(words);
  return call;
}

// A result slot that holds a variable's text, which the steps only append to.
void FindAppendSlot(NumericProgram& p) {
  if (!IsStringKind(p.resultKind)) return;
  const std::uint8_t slot = p.resultSlot;
  for (const TracedStep& s : p.steps)
    if (s.right == slot || (s.left == slot && s.operation != TracedOperation::Concatenate)) return;
  for (const NumericOperand& o : p.operands)
    if (o.slot == slot && o.variable != kNoSymbol && !o.call) {
      p.appendSlot = slot;
      p.appendVariable = o.variable;
    }
}

// The program a traced evaluation stands for, or nullptr when the evaluation is not one a
// program can repeat exactly; `never` tells that no later evaluation would do better.
std::unique_ptr<NumericProgram> MakeProgram(const TWordArray& words, int from, const ReductionTrace& t,
                                            const TWordStatus& result, bool& never) {
  if (result.slot == 0 || !IsProgramValueKind(result.kind)) return nullptr;
  // The result must be a value the reduction made, not one of the words themselves (those
  // keep their own text and fields).
  bool made = false;
  for (const TracedStep& s : t.steps)
    if (s.left == result.slot && s.operation != TracedOperation::Negate) made = true;
  if (!made) return nullptr;
  auto p = std::make_unique<NumericProgram>();
  for (const TWordStatus& w : t.start) {
    if (w.kind == wkOperator || w.kind == wkOpeningBracket || w.kind == wkClosingBracket) continue;
    if (!IsProgramValueKind(w.kind) || w.slot == 0) return nullptr;
    const int at = from + w.slot - 1;
    const TWordStatus& original = words[at];
    NumericOperand o{w.slot, original.var_index >= 1 ? original.symbol : kNoSymbol, w.kind, w.float_val, w.bool_val,
                     {}, {}, {}, nullptr};
    // A text variable followed by "[" stood for one of its characters.
    if (original.var_index >= 1 && words[at + 1].kind == wkOpeningSquareBracket) return nullptr;
    if (IsStringKind(w.kind)) {
      // A text written in the line, a variable's, or a pure call's.
      if (original.var_index == 0 && IsStringKind(original.kind)) o.text = w.str;
      else if (original.var_index == 0 && !IsCallKind(original.kind)) return nullptr;
      p->textSlots.push_back(w.slot);
    }
    if (original.kind == wkScriptFunction) {
      if (!IsNumberKind(w.kind)) {
        never = true;
        return nullptr;
      }
      auto call = MakeLocalShared<NumericCall>();
      call->script = true;
      call->text = original.str;
      o.call = std::move(call);
      p->scriptCalls = true;
    } else if (IsCallKind(original.kind)) {
      if (!(w.kind == wkFloat || IsStringKind(w.kind)) || !(o.call = MakeCall(original, w.kind))) {
        never = true;
        return nullptr;
      }
    } else if (original.kind == wkArrayName && original.var_index == 0) {
      if (w.kind == wkBool || IsStringKind(w.kind) || !ElementIndexes(words, at, o.indexes)) return nullptr;
      o.arrayName = original.str;
    }
    p->operands.push_back(std::move(o));
  }
  p->steps = t.steps;
  p->resultSlot = result.slot;
  p->resultKind = result.kind;
  FindAppendSlot(*p);
  return p;
}

}  // namespace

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
