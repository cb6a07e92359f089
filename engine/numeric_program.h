// Numeric expressions of a cached line, reduced without words. The first evaluation of an
// expression made only of numbers, truth values, variables and array elements holding them,
// calls of numeric functions (NumericFunction) with one such argument or of script functions
// that return numbers, operators and brackets goes the general way with a trace; the trace
// becomes a program of operations on slots that later evaluations replay on plain values, as
// long as every variable still holds the kind it held then (the kinds decide which operations
// the reduction chooses). Only the final value is written as text. Anything else the program
// cannot reproduce exactly (an operand that makes an operation fail) sends the evaluation the
// general way again.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/reduction.h"
#include "engine/words.h"

struct NumericProgram;
struct Tvariable;
struct NumericCall;
struct NumericOperand;
struct NumericFunction;
class NumericPrograms;

// A value a program works on: a number of kind wkInt or wkFloat, or a truth value (wkBool).
struct NumericValue {
  double number;
  bool truth;
  TWordKind kind;
};

class NumericPrograms {
 public:
  NumericPrograms();
  ~NumericPrograms();
  NumericPrograms(const NumericPrograms&) = delete;
  NumericPrograms& operator=(const NumericPrograms&) = delete;

  // `evaluate` is the general evaluation of a prepared copy of the words.
  using GeneralEvaluation = void (*)(TWordArray& copy, TWordStatus& result, ReductionTrace* trace);
  // Evaluates words from..to of the list the programs belong to: by the expression's program
  // when it has one that applies, else the general way, recording a program when the
  // expression allows one.
  void Evaluate(const TWordArray& words, int from, int to, TWordStatus& result,
                GeneralEvaluation evaluate) const;
  // The value of words from..to by the expression's program, when it has one that applies,
  // without writing its text (a truth value as 1 or 0 with kind wkBool); false otherwise.
  bool Replayed(const TWordArray& words, int from, int to, GeneralEvaluation evaluate, double& number,
                TWordKind& kind) const;
  // How many evaluations a program has made so far (for tests and benchmarks).
  static std::uint64_t RunCount();

 private:
  struct Entry;
  Entry& EntryFor(const TWordArray& words, int from, int to) const;
  // The program's value; false when it does not apply (a kind changed, an operation fails),
  // and for a program that calls script functions (only Evaluate runs those).
  // A text result goes to `text` (without it, a program with one declines). The variable the
  // value is assigned to, when given, may lend its text to be appended to in place.
  bool Replay(const NumericProgram& program, const TWordArray& words, GeneralEvaluation evaluate,
              NumericValue& out, QString* text = nullptr, Tvariable* assigned = nullptr) const;
  bool ReplayWithTexts(const NumericProgram& program, const TWordArray& words, GeneralEvaluation evaluate,
                       NumericValue& out, QString* text, Tvariable* assigned) const;
  enum class Outcome { Value, Declined, Ended };
  // A program that calls script functions: its other operands first, then the calls in
  // order, as the general evaluation substitutes and then calls. Declined leaves the completed
  // calls for the general evaluation to take; Ended when a call ended the evaluation.
  Outcome ReplayCalling(const NumericProgram& program, const TWordArray& words, GeneralEvaluation evaluate,
                        NumericValue& out, QString* text) const;
  void EvaluateGenerally(Entry& entry, const TWordArray& words, TWordStatus& result,
                         GeneralEvaluation evaluate) const;
  // The value of an element's index expression, by its program or (it reads only values)
  // the general way; false with nothing changed when that would report an error.
  bool IndexValue(const TWordArray& words, int from, int to, GeneralEvaluation evaluate, NumericValue& out) const;
  // The value of an expression by its program alone; false without one that applies.
  bool ProgramValue(const TWordArray& words, int from, int to, GeneralEvaluation evaluate, NumericValue& out) const;
  bool CallValue(const NumericCall& call, GeneralEvaluation evaluate, NumericValue& out) const;
  bool PureOperandValue(const NumericCall& call, GeneralEvaluation evaluate, TWordKind kind, NumericValue& out,
                        QString* text) const;
  bool PureCallValue(const NumericCall& call, GeneralEvaluation evaluate, TWordStatus& result) const;
  // The values of the operands other than script-function calls; false when one does not apply.
  // Without kTexts the program has no text operands (and `texts` is null).
  template <bool kTexts>
  bool OperandValues(const NumericProgram& program, const TWordArray& words, GeneralEvaluation evaluate,
                     NumericValue* values, QString* texts) const;
  bool ElementValue(const TWordArray& words, const NumericOperand& element, GeneralEvaluation evaluate,
                    NumericValue& out) const;
  mutable std::vector<std::unique_ptr<Entry>> entries_;
};

// The word list being worked on whose expressions keep programs: the executing line's words,
// or the argument words of a call. Scopes nest; the innermost one counts.
class ProgramWordsScope {
 public:
  ProgramWordsScope(const TWordArray* words, const NumericPrograms* programs);
  ~ProgramWordsScope();
  ProgramWordsScope(const ProgramWordsScope&) = delete;
  ProgramWordsScope& operator=(const ProgramWordsScope&) = delete;

  // The programs of these words, when they are the innermost scope's; else nullptr.
  static const NumericPrograms* ProgramsOf(const TWordArray& words);

 private:
  const TWordArray* outerWords_;
  const NumericPrograms* outerPrograms_;
};

// While the value of an assignment to an existing variable is evaluated: the words from..to
// that give it and the variable (its 1-based index). A program whose value is that variable's
// text with texts appended appends to the variable's own text, in place.
class AssignmentScope {
 public:
  AssignmentScope(const TWordArray& words, int from, int to, int variableIndex);
  ~AssignmentScope();
  AssignmentScope(const AssignmentScope&) = delete;
  AssignmentScope& operator=(const AssignmentScope&) = delete;

  // The variable that words from..to are assigned to, when they are the innermost scope's.
  static Tvariable* TargetOf(const TWordArray& words, int from, int to);

 private:
  struct Assignment {
    const TWordArray* words;
    int from, to, variableIndex;
  };
  Assignment outer_;
  static inline Assignment current_{};
};
