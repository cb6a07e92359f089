#include "engine/script_functions.h"

#include <unordered_map>
#include <vector>

#include "engine/call_words.h"
#include "engine/engine_state.h"
#include "engine/evaluator.h"
#include "engine/line_text.h"
#include "engine/local_shared.h"
#include "engine/local_texts.h"
#include "engine/message_numbers.h"
#include "engine/messages.h"
#include "engine/names.h"
#include "engine/name_binding.h"
#include "engine/number_text.h"
#include "engine/run_control.h"
#include "engine/run_host.h"
#include "engine/word_reader.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// Line of the definition "function name(...)", or -1.
int SearchDefinition(const QString& lowerName) {
  const QStringList& lines = Engine().ScriptLines;
  for (int n = 1; n <= lines.size() - 2; ++n) {
    const QString text = AsciiLower(TrimControl(StripComment(lines[n])));
    if (!text.startsWith(u"function "_s)) continue;
    if (text.mid(9).section(u'(', 0, 0).trimmed() == lowerName) return n;
  }
  return -1;
}

}  // namespace

// What a call needs of the function it names, found once for the script text it was found in.
struct ScriptDefinition {
  QString lowerName;
  int line = -1;  // of the header; -1 when the script defines no such function
  QString header;
  int bodyIndent = 0;
  // The words between the brackets of the header other than commas and "var", in order: the
  // formal parameters (a well-formed header names only underscore names).
  struct Formal {
    QString name;
    SymbolId symbol = kNoSymbol;  // an underscore name's, made when the header is read
    bool isVar = false;
  };
  bool formalsRead = false;
  std::vector<Formal> formals;
};

namespace {

// The definitions of the script text in use, by lower-case name; nodes stay where they are, so
// that call sites can keep a pointer for as long as the text is the same.
struct DefinitionTable {
  std::uint64_t script = 0;
  std::unordered_map<QString, ScriptDefinition> byName;
};

ScriptDefinition& DefinitionNamed(const QString& lowerName) {
  static DefinitionTable table;
  const EngineState& e = Engine();
  if (table.script != e.ScriptGeneration) {
    table.byName.clear();
    table.script = e.ScriptGeneration;
  }
  const auto [it, added] = table.byName.try_emplace(lowerName);
  ScriptDefinition& d = it->second;
  if (added) {
    d.lowerName = lowerName;
    d.line = SearchDefinition(lowerName);
    if (d.line >= 0) {
      d.header = e.ScriptLines[d.line];
      d.bodyIndent = std::max(0, LineIndentOf(d.header)) + 2;
    }
  }
  return d;
}

// The definition a call text names; a call site keeps it for as long as the script text is the
// same.
ScriptDefinition& DefinitionFor(const QString& callText, const CallWords* site) {
  const std::uint64_t script = Engine().ScriptGeneration;
  if (site && site->definitionScript == script) return *site->definition;
  ScriptDefinition& d = DefinitionNamed(CalledFunctionName(callText));
  if (site) {
    site->definition = &d;
    site->definitionScript = script;
  }
  return d;
}

// Reads the header's formal parameters once; false with the error set when they cannot be read.
bool ReadFormals(ScriptDefinition& d) {
  if (d.formalsRead) return true;
  const QString code = StripComment(d.header);
  const qsizetype open = code.indexOf(u'('), close = code.lastIndexOf(u')');
  TWordArray words;
  if (open >= 0 && close > open) SplitWords(code.mid(open + 1, close - open - 1), words);
  if (ErrorPending()) return false;
  bool isVar = false;
  for (const TWordStatus& w : words) {
    if (w.kind == wkComma) {
      isVar = false;
    } else if (SameName(w.str, u"var")) {
      isVar = true;
    } else {
      d.formals.push_back({w.str, IsLocalName(w.str) ? InternName(w.str) : kNoSymbol, isVar});
    }
  }
  d.formalsRead = true;
  return true;
}

// Message 51, with the function as its header writes it and both counts, so that the wrong
// call is told from the others on its line.
void RaiseCountMismatch(const ScriptDefinition& d, const TWordArray& args) {
  const QString code = StripComment(d.header);
  QString name = code.left(code.indexOf(u'(')).section(u' ', 1, -1, QString::SectionSkipEmpty).trimmed();
  if (name.isEmpty()) name = d.lowerName;
  RaiseScriptError(MessageText(msg::kParameterCountMismatch) + u' ' +
                   LocalText(LocalTextId::ParameterCounts,
                             {name, QString::number(d.formals.size()), QString::number(args.count())}));
}

// Binds the formal parameters of the header to the arguments; false after an error.
bool BindParameters(ScriptDefinition& d, const TWordArray& args) {
  if (!ReadFormals(d)) return false;
  int next = 0;
  for (const ScriptDefinition::Formal& formal : d.formals) {
    if (args[next].isEmpty()) {
      RaiseCountMismatch(d, args);
      return false;
    }
    const TWordStatus& argument = args[next++];
    // A variable of the name visible at the new level: a global one, or an earlier formal's.
    const bool exists = FindVariable(formal.symbol) >= 0;
    DeclareParameter(d.lowerName, formal.name, formal.symbol, argument, formal.isVar, exists);
    if (ErrorPending()) return false;
  }
  if (!args[next].isEmpty()) {
    RaiseCountMismatch(d, args);
    return false;
  }
  return true;
}

// Removes the locals of the current level, writing var parameters back. The array named by
// `value` is the result: the caller receives it as a temporary array of its level. A local
// array is handed over; an array the function does not own (a global, or a caller's array taken
// by var) is copied, so that the caller's assignment cannot take the original away.
void ReleaseLocals(TWordStatus& value) {
  EngineState& e = Engine();
  const int level = e.FunctionLevel;
  // Locals are appended while their level runs, so they are found at the end.
  int locals = std::size_t(level) < e.VariablesOfLevel.size() ? e.VariablesOfLevel[std::size_t(level)] : 0;
  for (int i = int(e.Variables.size()) - 1; i >= 0 && locals > 0; --i) {
    const Tvariable& v = e.Variables[std::size_t(i)];
    if (v.function_level != level) continue;
    --locals;
    const int target = v.parameter_var_index;
    if (target >= 1 && target <= int(e.Variables.size())) {
      Tvariable& caller = e.Variables[std::size_t(target - 1)];
      caller.kind = v.kind;
      caller.SetText(v.Text());
    }
    RemoveVariable(i);
  }
  bool renamed = false;
  QString resultName;
  if (value.kind == wkArrayName) {
    const int result = FindArray(value.str);
    if (result > 0 && (e.Array(result).function_level != level || e.Array(result).is_parameter_variable)) {
      t_arr_specification copy = e.Array(result);
      if (copy.P) copy.P = std::make_shared<TArrayElements>(*copy.P);
      copy.is_parameter_variable = false;
      copy.function_level = level - 1;
      copy.name = NewTemporaryArrayName();
      value.str = copy.name;
      e.Arrays.push_back(std::move(copy));
      renamed = true;
    } else {
      resultName = AsciiUpper(value.str);
    }
  }
  for (int i = e.ArrayCount(); i >= 1; --i) {
    t_arr_specification& a = e.Array(i);
    if (a.function_level != level) continue;
    if (resultName.isEmpty() || AsciiUpper(a.name) != resultName) {
      DeleteArray(i);
      continue;
    }
    a.function_level = level - 1;
    a.name = NewTemporaryArrayName();
    value.str = a.name;
    renamed = true;
  }
  if (renamed) SortArrays();
}

// After a nested run without RETURN (a stop line or the end): the call ends without value.
void DropCallBlock(int callDepth) {
  EngineState& e = Engine();
  TWordStatus none;
  ReleaseLocals(none);
  e.CurrentLine = e.Blocks[std::size_t(callDepth)].nLine;
  while (e.BlockDepth >= callDepth) PopBlock();
  e.FunctionLevel = std::max(0, e.FunctionLevel - 1);
}

[[gnu::noinline]] void GrowCallsByLevel(int level) {
  Engine().CompletedCallsByLevel.resize(std::size_t(level) + 1);
}

// Asked at the start and the end of every line: the growing is kept out of line.
EngineState::CompletedCalls& CallsOfLevel(int level) {
  auto& byLevel = Engine().CompletedCallsByLevel;
  if (byLevel.size() <= std::size_t(level)) GrowCallsByLevel(level);
  return byLevel[std::size_t(level)];
}

}  // namespace

namespace {

// Emptied, keeping the room taken: most lines with calls run again and again.
void Forget(EngineState::CompletedCalls& calls) {
  calls.line = -1;
  calls.expressions.clear();
  calls.values.clear();
  calls.next = 0;
  calls.reads.clear();
  calls.nextRead = 0;
}

bool SameRead(const EngineState::LoggedRead& r, std::int32_t variable, const QString& name, std::int64_t offset) {
  return r.variable == variable && r.offset == offset && (variable > 0 || r.name == name);
}

}  // namespace

void BeginLineCalls() {
  EngineState& e = Engine();
  EngineState::CompletedCalls& calls = CallsOfLevel(e.FunctionLevel);
  if (calls.line != e.CurrentLine && (!calls.values.empty() || !calls.reads.empty())) Forget(calls);
  calls.line = e.CurrentLine;
  calls.next = 0;
  calls.nextRead = 0;
}

void EndLineCalls(int level) {
  if (Engine().ScriptCallSuspended) return;
  EngineState::CompletedCalls& calls = CallsOfLevel(level);
  if (!calls.values.empty() || !calls.reads.empty()) Forget(calls);
}

bool LineHasLoggedReads() { return !CallsOfLevel(Engine().FunctionLevel).reads.empty(); }

bool ReplayedRead(std::int32_t variable, const QString& name, std::int64_t offset, TWordStatus& value) {
  EngineState::CompletedCalls& calls = CallsOfLevel(Engine().FunctionLevel);
  if (calls.nextRead >= calls.reads.size() || !SameRead(calls.reads[calls.nextRead], variable, name, offset))
    return false;
  const TWordStatus& read = calls.reads[calls.nextRead++].value;
  value.kind = read.kind;
  value.str = read.str;
  value.float_val = read.float_val;
  value.bool_val = read.bool_val;
  return true;
}

void LogRead(std::int32_t variable, const QString& name, std::int64_t offset, const TWordStatus& value) {
  EngineState::CompletedCalls& calls = CallsOfLevel(Engine().FunctionLevel);
  // A pass that went another way than the logged one reads anew from here on.
  calls.reads.resize(calls.nextRead);
  calls.reads.push_back({variable, offset, variable > 0 ? QString() : name, value});
  ++calls.nextRead;
}

void ForgetLineCalls() { Engine().CompletedCallsByLevel.clear(); }

bool TakeCompletedCall(const QString& expression, TWordStatus& result) {
  EngineState& e = Engine();
  EngineState::CompletedCalls& calls = CallsOfLevel(e.FunctionLevel);
  if (calls.next < calls.values.size() && calls.expressions[qsizetype(calls.next)] == expression) {
    result = calls.values[calls.next++];
    return true;
  }
  // The call that just returned while single-stepping delivers its value.
  if (!e.ReturnBlock.FunctionExpression.isEmpty() && e.ReturnBlock.FunctionExpression == expression) {
    result = e.ReturnBlock.WordStatus;
    e.ReturnBlock = EmptyBlock;
    RecordCompletedCall(expression, result);
    return true;
  }
  return false;
}

void RecordCompletedCall(const QString& expression, const TWordStatus& value) {
  EngineState::CompletedCalls& calls = CallsOfLevel(Engine().FunctionLevel);
  if (calls.values.size() > calls.next) {
    calls.expressions.resize(qsizetype(calls.next));
    calls.values.resize(calls.next);
  }
  calls.expressions.append(expression);
  calls.values.push_back(value);
  ++calls.next;
}

std::size_t CompletedCallsTaken() { return CallsOfLevel(Engine().FunctionLevel).next; }

void TakeCompletedCallsFrom(std::size_t taken) { CallsOfLevel(Engine().FunctionLevel).next = taken; }

bool PushBlock() {
  EngineState& e = Engine();
  if (e.BlockDepth >= kMaxBlockDepth) {
    RaiseScriptError(LocalText(LocalTextId::BlockStackFull));
    return false;
  }
  ClearBlock(e.Blocks[std::size_t(++e.BlockDepth)]);
  return true;
}

void PopBlock() {
  EngineState& e = Engine();
  if (e.BlockDepth <= 0) return;
  ClearBlock(e.Blocks[std::size_t(e.BlockDepth--)]);
}

void CallScriptFunction(const QString& callText, const CallWords* site, const TWordArray& args, TWordStatus& result) {
  EngineState& e = Engine();
  result = EmptyWord;
  ScriptDefinition& definition = DefinitionFor(callText, site);
  const int header = definition.line;
  if (header < 0) {
    RaiseScriptError(MessageText(msg::kScriptFunctionNotFound, {definition.lowerName}));
    return;
  }
  if (!PushBlock()) return;
  const int callDepth = e.BlockDepth;
  TBlockLevel& block = e.Blocks[std::size_t(callDepth)];
  block.pt = pt_ScriptFunction;
  block.nLine = e.CurrentLine;
  block.nBodyFunctionLine = header;
  block.indent = definition.bodyIndent;
  block.FunctionExpression = callText;
  block.FunctionLevel = ++e.FunctionLevel;

  if (!BindParameters(definition, args)) {
    // No call took place: under TRY the line goes on at the caller's level.
    DropCallBlock(callDepth);
    return;
  }
  e.CurrentLine = header + 1;

  if (!RunInProgress()) {
    e.ScriptCallSuspended = true;  // the stepper goes on inside the body
    return;
  }
  // A breakpoint on the body's first line halts the run before that line, as on any other
  // line (the run loop asks after each line for the next one, and the body's first line has
  // no line before it in this run).
  if (Host().HasBreakpoint(e.CurrentLine)) {
    RunControl().StopMark = true;
    e.RunMode = rmIdle;
    e.ScriptCallSuspended = true;  // the calling line waits for the return
    return;
  }
  // The TRY of the calling line covers that line only, not the lines of the body.
  // (Every line clears the error text it starts with, so the body never sees the caller's.)
  const bool tryFlag = e.TryFlag;
  QString tryErrorText = std::move(e.TryErrorText);
  RunFrom(e.CurrentLine, RunInitiator::Engine);
  e.TryFlag = tryFlag;
  e.TryErrorText = std::move(tryErrorText);
  if (!RunInProgress() || ErrorPending()) {
    // Halted inside the body (nothing is popped): the calling line waits for the return.
    if (!ErrorPending()) e.ScriptCallSuspended = true;
    return;
  }
  if (e.BlockDepth == callDepth && e.Blocks[std::size_t(callDepth)].pt == pt_ReturnScriptFunction) {
    result = std::move(e.Blocks[std::size_t(callDepth)].WordStatus);  // the block is popped next
    e.CurrentLine = e.Blocks[std::size_t(callDepth)].nLine;
    PopBlock();
    e.FunctionLevel = std::max(0, e.FunctionLevel - 1);
  } else if (e.BlockDepth >= callDepth) {
    DropCallBlock(callDepth);
  }
  if (e.InterfaceCallMode == 2) e.InterfaceCallMode = 0;
}

QString CalledFunctionName(const QString& callText) {
  const QString name = TextBeforeBracket(callText).trimmed();
  return AsciiLower(name.isEmpty() ? callText.trimmed() : name);
}

void KeepArgument(Tvariable& parameter, const TWordStatus& argument) {
  // A small whole number passed as its shared text is kept as the number: the body reads it
  // without parsing, and its text is the same.
  if (IsNumberKind(argument.kind) &&
      (argument.textPending || IsTabledNumberText(argument.str, argument.float_val)))
    parameter.SetNumber(argument.float_val);
  else
    parameter.SetText(argument.str);
  parameter.kind = argument.kind;
}

void DeclareParameter(const QString& functionName, const QString& parameterName, SymbolId symbol,
                      const TWordStatus& argument, bool isVar, bool variableExists) {
  EngineState& e = Engine();
  if (e.FunctionLevel > 0 && !IsLocalName(parameterName)) {
    RaiseScriptError(MessageText(msg::kFormalWithoutUnderscore, {parameterName}));
    return;
  }
  if (argument.kind == wkArrayName) {
    int source = FindArrayAtLevel(argument.str, IsLocalName(argument.str) ? e.FunctionLevel - 1 : 0);
    if (source == 0) source = FindArrayAtLevel(argument.str, e.FunctionLevel - 1);
    if (source == 0) {
      RaiseScriptError(MessageText(msg::kUnknownArray, {argument.str}));
      return;
    }
    if (FindArray(parameterName) > 0) {
      RaiseScriptError(MessageText(msg::kFormalParametersError, {functionName}));
      return;
    }
    t_arr_specification copy = e.Array(source);
    if (!isVar && copy.P) copy.P = std::make_shared<TArrayElements>(*copy.P);
    copy.name = parameterName;
    copy.function_level = e.FunctionLevel;
    copy.is_parameter_variable = isVar;
    e.Arrays.push_back(std::move(copy));
    SortArrays();
    return;
  }
  if (variableExists || (isVar && argument.var_index == 0)) {
    RaiseScriptError(MessageText(msg::kFormalParametersError, {functionName}));
    return;
  }
  Tvariable v;
  v.VarName = parameterName;
  v.symbol = symbol;
  KeepArgument(v, argument);
  v.function_level = e.FunctionLevel;
  v.is_parameter_variable = isVar;
  v.parameter_var_index = isVar ? argument.var_index : 0;
  AppendVariable(std::move(v));
}

void ExecuteReturn(const TWordArray& w) {
  EngineState& e = Engine();
  int callBlock = -1;
  for (int d = e.BlockDepth; d >= 0; --d)
    if (e.Blocks[std::size_t(d)].pt == pt_ScriptFunction) {
      callBlock = d;
      break;
    }
  if (callBlock < 0) {
    RaiseScriptError(MessageText(msg::kIncorrectFunctionExit));
    return;
  }
  // The value first: a call in it that is stepped into (or halted) leaves the function and its
  // locals in place; the line runs again when that call returns.
  TWordStatus value;
  if (w.count() == 2 && w[1].kind == wkArrayName) {
    value = w[1];
  } else if (w.count() > 1) {
    EvaluateRange(w, 1, w.lastIndex(), value);
  }
  if (e.ScriptCallSuspended && !ErrorPending()) return;
  while (e.BlockDepth > callBlock) PopBlock();
  TBlockLevel& block = e.Blocks[std::size_t(callBlock)];
  block.pt = pt_ReturnScriptFunction;
  if (ErrorPending()) return;
  ReleaseLocals(value);
  block.WordStatus = std::move(value);
}
