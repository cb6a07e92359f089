// Programs made from traced evaluations: which words may make one, and the program a trace
// stands for, with its operands, calls and the slot a text may be appended to in place.
#include <cmath>

#include "engine/arrays.h"
#include "engine/evaluator.h"
#include "engine/names.h"
#include "engine/program_parts.h"

namespace {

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

}  // namespace

bool MayMakeProgram(const TWordArray& words, int from, int to, bool scriptCallsAllowed) {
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
  const auto takeArgument = [&](int from, int to) {
    CallArgument a{from, to, nullptr};
    const TWordStatus& first = w[from];
    if (from > to) return false;
    if (from < to) {
      if (!MayMakeProgram(w, from, to)) return false;
    } else if (IsCallKind(first.kind)) {
      if (!(a.call = MakePureCall(first, nesting + 1))) return false;
    } else if (!IsLoneVariable(first) && !IsLoneValue(first)) {
      return false;
    }
    call->arguments.push_back(std::move(a));
    return true;
  };
  if (words->shape == CallWords::WithArguments && !ForEachArgument(w, takeArgument)) return nullptr;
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

}  // namespace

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
      if (w.kind == wkBool || !ElementIndexes(words, at, o.indexes)) return nullptr;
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
