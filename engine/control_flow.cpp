// FOR, REPEAT, IF/ELSE, BREAK(IF), CONTINUE(IF) and the search for the next line.
#include <cmath>
#include <vector>

#include "engine/block_indent.h"
#include "engine/conversions.h"
#include "engine/engine_state.h"
#include "engine/evaluator.h"
#include "engine/line_text.h"
#include "engine/local_texts.h"
#include "engine/message_numbers.h"
#include "engine/messages.h"
#include "engine/names.h"
#include "engine/number_text.h"
#include "engine/script_functions.h"
#include "engine/statements.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// Gives -1, 0 or 1. ExecuteFor and AdvanceLine multiply both sides of a comparison by this value,
// so one test serves rising and falling loops.
int Sign(double v) { return (v > 0) - (v < 0); }

// NaN is the only value unequal to itself and becomes 0. Out-of-range values clamp to the int32
// ends (3e9 gives 2147483647), so the cast below stays in range.
std::int32_t ClampToInt32(double v) {
  if (!(v == v)) return 0;
  return std::int32_t(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Index of the next comma at bracket depth 0 from `from`, or lastIndex + 1.
int NextComma(const TWordArray& w, int from) {
  // Round and square brackets share one depth counter. A closing bracket at depth 0 is ignored
  // rather than making the depth negative.
  int depth = 0;
  for (int i = from; i <= w.lastIndex(); ++i) {
    const TWordKind k = w[i].kind;
    if (k == wkOpeningBracket || k == wkOpeningSquareBracket) ++depth;
    else if ((k == wkClosingBracket || k == wkClosingSquareBracket) && depth > 0) --depth;
    else if (k == wkComma && depth == 0) return i;
  }
  // With no comma the range runs to the last word, because callers use the result minus 1 as their
  // end.
  return w.lastIndex() + 1;
}

// Evaluates words from..to and requires a value of `kind`; otherwise the message.
bool EvaluateAs(const TWordArray& w, int from, int to, TWordKind kind, int message, TWordStatus& v) {
  EvaluateRange(w, from, to, v);
  // A script function called here is being stepped through: the line runs again on its return.
  if (ErrorPending() || Engine().ScriptCallSuspended) return false;
  // A value of the wrong kind raises the caller's message; `v` still holds what was evaluated.
  if (v.kind != kind) {
    RaiseScriptError(MessageText(message));
    return false;
  }
  return true;
}

// The condition after the keyword must be a boolean; its text is "true" or "false".
bool Condition(const TWordArray& w, int message, QString& text) {
  // A condition with a numeric program takes its value without a word made for it.
  double number = 0;
  TWordKind kind = wkNone;
  // ProgramValue returns false when the words have no numeric program, and the full evaluation
  // below then runs. While TryFlag is set, this shortcut is skipped.
  if (!Engine().TryFlag && ProgramValue(w, 1, w.lastIndex(), number, kind)) {
    if (kind != wkBool) {
      RaiseScriptError(MessageText(message));
      return false;
    }
    // The number becomes the same "true"/"false" text the evaluator gives, so callers compare
    // texts only.
    text = BoolText(number != 0);
    return true;
  }
  TWordStatus v;
  if (!EvaluateAs(w, 1, w.lastIndex(), wkBool, message, v)) return false;
  text = v.str;
  return true;
}

// The innermost FOR or REPEAT block inside the current function, or -1.
int InnermostLoop() {
  const EngineState& e = Engine();
  // Depth 0 is the base level and is never a loop, so the walk stops at 1.
  for (int d = e.BlockDepth; d >= 1; --d) {
    const TProcessingType pt = e.Blocks[std::size_t(d)].pt;
    if (pt == pt_For || pt == pt_Repeat) return d;
    if (pt == pt_ScriptFunction) break;  // a loop of the caller is out of reach
  }
  return -1;
}

}  // namespace

void ExecuteFor(const TWordArray& w) {
  EngineState& e = Engine();
  // Expects FOR var = start, final[, step], with the loop variable as word 1 and "=" as word 2.
  int loopIndex = VariableIndexOf(w[1]);
  if (w[1].kind == wkUnknownIdentifier) {
    const int created = SetVariable(w[1].str, QString(), wkFloat);
    if (ErrorPending()) return;
    // SetVariable returns a 0-based index; the block and the Variables lookup below use the
    // 1-based one.
    loopIndex = created + 1;
  } else if (w[1].kind != wkVariableName) {
    RaiseScriptError(MessageText(msg::kForNeedsLoopVariable));
    return;
  }
  if (!w[2].isOperator(opEqual)) {
    RaiseScriptError(MessageText(msg::kLoopVariableNeedsEquals));
    return;
  }
  const int startEnd = NextComma(w, 3);
  TWordStatus startValue, finalValue, stepValue;
  if (!EvaluateAs(w, 3, startEnd - 1, wkFloat, msg::kBadLoopStart, startValue)) return;
  if (w[startEnd].kind != wkComma) {
    RaiseScriptError(MessageText(msg::kLoopStartNeedsComma));
    return;
  }
  const int finalEnd = NextComma(w, startEnd + 1);
  if (!EvaluateAs(w, startEnd + 1, finalEnd - 1, wkFloat, msg::kBadLoopFinal, finalValue)) return;
  // A comma followed by no words counts as no step, so the step is 1.
  const bool stepGiven = w[finalEnd].kind == wkComma && finalEnd < w.lastIndex();
  if (stepGiven &&
      !EvaluateAs(w, finalEnd + 1, w.lastIndex(), wkFloat, msg::kBadLoopIncrement, stepValue))
    return;
  const double start = startValue.float_val, final = finalValue.float_val;
  const double step = stepGiven ? stepValue.float_val : 1;

  Tvariable& loopVar = e.Variables[std::size_t(loopIndex - 1)];
  // Every level of the stack is checked, from 0 up to BlockDepth.
  for (int d = 0; d <= e.BlockDepth; ++d)
    if (e.Blocks[std::size_t(d)].LoopIndex == loopIndex) {
      RaiseScriptError(MessageText(msg::kOuterLoopVariable, {loopVar.VarName}));
      return;
    }
  // The counter takes the start value's text as evaluated.
  loopVar.SetText(startValue.str);
  e.AssignTarget = loopIndex;

  const int s = Sign(step);
  // For example, start 1, final 5, step 1 gives 5 >= 1, and the block is pushed. With step -1 the
  // test is -5 >= -1, which is false, so no block is pushed. AdvanceLine then scans at the
  // enclosing indent and passes over the deeper body.
  if (s * final >= s * start) {
    const int indent = LineIndentAt(e.CurrentLine);
    if (!PushBlock()) return;
    TBlockLevel& b = e.Blocks[std::size_t(e.BlockDepth)];
    b.pt = pt_For;
    b.nLine = e.CurrentLine;
    b.LoopIndex = loopIndex;
    // The limit and the step are kept as whole numbers rounded half-even: a final of 7.5 becomes
    // 8, and a step of 2.5 becomes 2.
    b.LoopLimit = ClampToInt32(RoundHalfEven(final));
    b.LoopIncrement = ClampToInt32(RoundHalfEven(step));
    // Body lines sit two columns deeper than the FOR line. AdvanceLine continues only at a line of
    // exactly this indent.
    b.indent = indent + 2;
  }
  AdvanceLine();
}

void ExecuteRepeat(const TWordArray& w) {
  EngineState& e = Engine();
  if (w.count() != 1) {
    RaiseScriptError(MessageText(msg::kTextAfterRepeat));
    return;
  }
  const int indent = LineIndentAt(e.CurrentLine);
  if (!PushBlock()) return;
  TBlockLevel& b = e.Blocks[std::size_t(e.BlockDepth)];
  b.pt = pt_Repeat;
  b.nLine = e.CurrentLine;
  // AdvanceLine never pops a pt_Repeat block itself; it always goes back to the line after REPEAT,
  // and BREAK pops the block.
  b.indent = indent + 2;
  AdvanceLine();
}

namespace {

// The code of the line is ELSE, in any letter case.
bool IsElseLine(const QString& line) {
  qsizetype i = 0;
  while (i < line.size() && IsTrimmable(line[i])) ++i;
  // OR-ing with 0x20 lowers an ASCII 'E', so lines not starting with e or E skip the full CodeOf
  // comparison.
  if (i == line.size() || (line[i].unicode() | 0x20) != u'e') return false;  // most lines end here
  return SameName(CodeOf(line), u"ELSE");
}

}  // namespace

namespace {

// The ELSE line that belongs to the IF line, or 0.
int SearchElseLine(int ifLine) {
  const EngineState& e = Engine();
  const int ifIndent = LineIndentAt(ifLine);
  const int last = int(e.ScriptLines.size()) - 1;
  // The candidate is the first line after the IF that is no deeper than the IF, with blank and
  // comment lines (-1) passed over. If none is found before the last line, the last line is the
  // candidate.
  int candidate = last;
  for (int p = ifLine + 1; p < last; ++p) {
    const int d = LineIndentAt(p);
    if (d != -1 && d <= ifIndent) {
      candidate = p;
      break;
    }
  }
  if (candidate > ifLine && LineIndentAt(candidate) == ifIndent && IsElseLine(e.ScriptLines[candidate]))
    return candidate;
  return 0;
}

// The same, searched once per script text.
int ElseLineOf(int ifLine) {
  std::int32_t& found = Engine().ScriptLines.recordOf(ifLine).elseLine;
  // A negative value means not searched yet; 0 is a kept answer of "no ELSE".
  if (found < 0) found = SearchElseLine(ifLine);
  return found;
}

}  // namespace

void ExecuteIf(const TWordArray& w) {
  EngineState& e = Engine();
  QString condition;
  if (!Condition(w, msg::kIfNeedsBoolean, condition)) return;
  const int ifIndent = LineIndentAt(e.CurrentLine);
  const int elseLine = ElseLineOf(e.CurrentLine);

  // When true, nELSE lets AdvanceLine jump to the ELSE line once the body ends and skip the ELSE
  // body. When false, the run moves onto the ELSE line, and a pt_ElseIf block makes the scan enter
  // its body. With no ELSE, no block is pushed and the body is passed over.
  if (condition == u"true"_s) {
    if (!PushBlock()) return;
    TBlockLevel& b = e.Blocks[std::size_t(e.BlockDepth)];
    b.pt = pt_If;
    b.nLine = e.CurrentLine;
    b.nELSE = elseLine;
    b.indent = ifIndent + 2;
  } else if (elseLine > 0) {
    e.CurrentLine = elseLine;
    if (!PushBlock()) return;
    TBlockLevel& b = e.Blocks[std::size_t(e.BlockDepth)];
    b.pt = pt_ElseIf;
    b.nLine = elseLine;
    b.nELSE = elseLine;
    b.indent = LineIndentAt(elseLine) + 2;
  }
  AdvanceLine();
}

void ExecuteBreak(const TWordArray& w) {
  EngineState& e = Engine();
  QString condition = u"true"_s;
  if (w[0].kind == wkBreakIf && !Condition(w, msg::kBreakIfNeedsBoolean, condition)) return;
  const int loop = InnermostLoop();
  if (loop < 0) {
    RaiseScriptError(MessageText(msg::kBreakIfOutsideLoop));
    return;
  }
  if (condition == u"true"_s) {
    // Popping down to and including the loop leaves the enclosing indent. From the top block's
    // line, which lies inside the loop body, AdvanceLine skips the rest of that body.
    e.CurrentLine = e.Blocks[std::size_t(e.BlockDepth)].nLine;
    while (e.BlockDepth >= loop) PopBlock();
  }
  AdvanceLine();
}

void ExecuteContinue(const TWordArray& w) {
  QString condition = u"true"_s;
  const bool conditional = w[0].kind == wkContinueIf;
  if (conditional && !Condition(w, msg::kContinueIfNeedsBoolean, condition)) return;
  if (InnermostLoop() < 0) {
    RaiseScriptError(MessageText(msg::kContinueIfOutsideLoop));
    return;
  }
  // `jumping` skips the search for a next line in the current block, so the top block ends at
  // once. For a plain CONTINUE, the top block must be an IF or ELSE, and it is popped first.
  AdvanceLine(condition == u"true"_s, !conditional);
}

void AdvanceLine(bool jumping, bool isContinue) {
  EngineState& e = Engine();
  // In interface call mode 1, the line position is left where it is.
  if (ErrorPending() || e.InterfaceCallMode == 1) return;
  const int n = int(e.ScriptLines.size());
  for (;;) {
    if (!jumping) {
      // `b` is the body indent of the innermost block; a line at exactly `b` continues that block.
      const int b = e.Blocks[std::size_t(e.BlockDepth)].indent;
      int p = e.CurrentLine, d = -1;
      for (;;) {
        ++p;
        d = p <= n - 1 ? LineIndentAt(p) : -1;
        // The last line ends the scan without the odd-indent check, and a position past it reads
        // as -1. So with 5 lines and CurrentLine 4, p becomes 5, d is -1, and the block ends.
        if (p >= n - 1) break;
        if (d != -1 && d % 2 != 0) {
          RaiseScriptError(MessageText(msg::kIncorrectIndentInLine, {d, p}));
          return;
        }
        if (d >= 0 && d <= b) break;
      }
      // A shallower line, or the end of the text, means the current block is finished.
      if (d == b) {
        e.CurrentLine = p;
        return;
      }
    }
    if (isContinue) {
      const TProcessingType top = e.Blocks[std::size_t(e.BlockDepth)].pt;
      if (top != pt_If && top != pt_ElseIf) {
        RaiseScriptError(MessageText(msg::kOperatorMisuse, {u"continue"_s}));
        return;
      }
      PopBlock();
    }
    jumping = isContinue = false;

    if (e.BlockDepth == 0) {
      // Line n lies past the last line, which marks the end of the run.
      e.CurrentLine = n;
      return;
    }
    TBlockLevel& top = e.Blocks[std::size_t(e.BlockDepth)];
    switch (top.pt) {
      case pt_For: {
        const int index = top.LoopIndex;
        // The variable table may have changed since the FOR line, so the index is checked again.
        if (index < 1 || index > int(e.Variables.size())) {
          RaiseScriptError(MessageText(msg::kForCounterError, {QString()}));
          return;
        }
        Tvariable& var = e.Variables[std::size_t(index - 1)];
        double v = 0;
        if (!var.ReadNumber(v)) {
          RaiseScriptError(MessageText(msg::kForCounterError, {var.Text()}));
          return;
        }
        const int s = Sign(top.LoopIncrement);
        const double limit = top.LoopLimit;
        // A counter already past the limit by more than 0.0001 means the body changed it. For
        // example, limit 5 and counter 7 gives 5.0001 < 7, which is an error.
        if (s * limit + 0.0001 < s * v) {
          RaiseScriptError(MessageText(msg::kForCounterError, {var.Text()}));
          return;
        }
        const double next = RoundHalfEven(v + top.LoopIncrement);
        // With limit 5, step 1 and counter 5, the next value 6 passes the limit. The counter stays
        // 5, the block is popped, and the scan resumes from the FOR line at the enclosing indent.
        if (s * limit < s * next) {
          e.CurrentLine = top.nLine;
          PopBlock();
          continue;
        }
        var.SetNumber(next);
        e.CurrentLine = top.nLine + 1;
        return;
      }
      case pt_Repeat:
        e.CurrentLine = top.nLine + 1;
        return;
      case pt_If:
      case pt_ElseIf:
        // Inside an IF body, this jumps to its ELSE line so that the next scan skips the ELSE
        // body. An ELSE block is already past nELSE and keeps its line.
        if (e.CurrentLine < top.nELSE) e.CurrentLine = top.nELSE;
        PopBlock();
        continue;
      default: {
        // Only pt_None, pt_ScriptFunction and pt_ReturnScriptFunction reach here. The clamp maps 0
        // to "FOR", and maps 5 and 6 to "Script Function".
        static const char16_t* const kNames[] = {u"FOR", u"REPEAT", u"IF", u"ElseIf", u"Script Function"};
        const int k = std::clamp(int(top.pt), 1, 5);
        QString text = MessageText(msg::kStructureError, {QString::fromUtf16(kNames[k - 1])});
        // Usually a line of the body was indented too deep (a RETURN, say) and passed over:
        // the error names that line rather than the last one that ran.
        int bodyEnd = e.CurrentLine + 1;
        while (bodyEnd < n && !(LineIndentAt(bodyEnd) >= 0 && LineIndentAt(bodyEnd) < top.indent)) ++bodyEnd;
        // The body runs from the current line up to the first line shallower than the block's
        // indent. The first over-indented line in it becomes the error's line, and its indent and
        // the allowed indent are added to the message.
        if (const QList<IndentFault> faults = OverIndentedLines(e.ScriptLines, e.CurrentLine, bodyEnd);
            !faults.isEmpty()) {
          e.CurrentLine = faults.first().line;
          text += u' ' + LocalText(LocalTextId::IndentedTooDeep, {QString::number(faults.first().indent),
                                                                 QString::number(faults.first().allowed)});
        }
        RaiseScriptError(text);
        return;
      }
    }
  }
}
