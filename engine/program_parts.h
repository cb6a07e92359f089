// What a program is made of: its operands (numbers, texts, variables, array elements, calls)
// and the steps its traced evaluation took. program_making.cpp makes programs from traces;
// numeric_program.cpp replays them.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/call_words.h"
#include "engine/function_units.h"
#include "engine/local_shared.h"
#include "engine/reduction.h"
#include "engine/symbols.h"
#include "engine/words.h"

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
  // The element's array as found last, for the array table and the level it was found in.
  mutable std::uint64_t arraysFound = 0;
  mutable std::int32_t levelFound = -1;
  mutable int arrayFound = 0;
};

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

inline bool IsPlainValueKind(TWordKind k) { return k == wkFloat || k == wkInt || k == wkBool; }
inline bool IsProgramValueKind(TWordKind k) { return IsPlainValueKind(k) || IsStringKind(k); }

// Whether the words can ever make a program: operands (numbers, truth values, texts, variables,
// elements, calls of numeric or pure functions or, where allowed, of script functions, but not
// both), operators and brackets only, and at least one operator.
bool MayMakeProgram(const TWordArray& words, int from, int to, bool scriptCallsAllowed = false);
bool HasScriptCall(const TWordArray& words, int from, int to);
// The program a traced evaluation of words from.. stands for, or nullptr when the evaluation is
// not one a program can repeat exactly; `never` tells that no later evaluation would do better.
std::unique_ptr<NumericProgram> MakeProgram(const TWordArray& words, int from, const ReductionTrace& trace,
                                            const TWordStatus& result, bool& never);
