#include "engine/line_cache.h"

#include <utility>

#include "engine/engine_state.h"
#include "engine/function_units.h"
#include "engine/line_text.h"
#include "engine/names.h"
#include "engine/name_binding.h"
#include "engine/word_reader.h"

namespace {

// Whether the words call a script function, directly or inside a call's arguments. A name
// followed by "(" inside a call's text is taken to be a call: the answer may be yes for a
// line that calls none, never no for one that does.
bool MayCallScriptFunction(const TWordArray& words) {
  for (const TWordStatus& w : words) {
    if (w.kind == wkScriptFunction) return true;
    if (!IsCallKind(w.kind)) continue;
    const QString& text = w.str;
    for (qsizetype open = text.indexOf(u'('); open > 0; open = text.indexOf(u'(', open + 1)) {
      qsizetype end = open;
      while (end > 0 && text[end - 1] == u' ') --end;
      qsizetype begin = end;
      while (begin > 0 && IsIdentifierChar(text[begin - 1])) --begin;
      if (begin < end && IsScriptFunctionName(QStringView(text).sliced(begin, end - begin))) return true;
    }
  }
  return false;
}

// The statement a line is by its first word, where that alone tells.
constexpr std::pair<TWordKind, Statement> kStatementsByFirstWord[] = {
    {wkVariableName, Statement::Misuse},
    {wkUnknownIdentifier, Statement::Misuse},
    {wkFor, Statement::For},
    {wkRepeat, Statement::Repeat},
    {wkIf, Statement::If},
    {wkBreak, Statement::Break},
    {wkBreakIf, Statement::Break},
    {wkContinue, Statement::Continue},
    {wkContinueIf, Statement::Continue},
    {wkReturn, Statement::Return},
    {wkArrayDescription, Statement::ArrayDeclaration},
    {wkStop, Statement::Stop},
};

Statement StatementOf(const TWordArray& w) {
  const TWordKind kind = w[0].kind;
  const bool assignable = w[0].var_index >= 1 || kind == wkArrayName || kind == wkUnknownIdentifier ||
                          kind == wkConst;
  if (w.count() >= 3 && w[1].isOperator(opEqual) && assignable) return Statement::Assignment;
  if (w.count() >= 5 && kind == wkArrayName) return Statement::ElementAssignment;
  if (w.count() == 1 && IsCallKind(kind) && kind != wkVBSFunction) return Statement::Call;
  for (const auto& [keyword, statement] : kStatementsByFirstWord)
    if (keyword == kind) return statement;
  return Statement::Incorrect;
}

}  // namespace

LocalShared<const LineWords> ReadLineWords(int line) {
  EngineState& e = Engine();
  BoundValues<LocalShared<const LineWords>>& kept = e.ScriptLines.recordOf(line).words;
  if (const auto* words = kept.Find()) return *words;
  auto result = MakeLocalShared<LineWords>();
  NameBinding binding;
  e.CurrentLineText = TrimControl(StripComment(e.ScriptLines[line]));
  bool joined = false;
  if (!e.CurrentLineText.isEmpty()) {
    const qsizetype before = e.CurrentLineText.size();
    JoinContinuations();
    joined = e.CurrentLineText.size() != before;
    const NameBindingRecorder recording(binding);
    SplitWords(e.CurrentLineText, result->words);
    if (!e.ErrorText.isEmpty()) return nullptr;
  }
  result->text = e.CurrentLineText;
  result->mayCallScript = MayCallScriptFunction(result->words);
  if (result->words[0].kind == wkTry) {
    result->underTry = true;
    result->words.removeRange(0, 0);
  }
  result->statement = StatementOf(result->words);
  // Lines with continuations depend on other lines too; they are read anew every time.
  if (!joined) kept.Keep(std::move(binding), result);
  return result;
}
