// General functions: regular expressions through the RegExp host.
#include "engine/engine_api.h"
#include "engine/messages.h"
#include "functions/general_unit.h"
#include "functions/script_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The state of the last search of RE_GetM; it persists between calls.
int g_matchCount = 0;
// Index of the match the next RE_GetM call returns; RE_GetM advances it after each match it
// returns.
int g_matchIndex = 0;

const QChar kQuote = u'"';

// Runs one statement on the shared host. On failure it passes the host's error text to the call
// and returns false, so callers can chain steps with && and stop at the first failure.
bool Statement(GeneralCall& call, const QString& statement) {
  QString error;
  if (VBScriptHost::Instance().ExecuteStatement(statement, error)) return true;
  call.failText(error);
  return false;
}

bool Expression(GeneralCall& call, const QString& expression, QString& value) {
  QString error;
  if (VBScriptHost::Instance().Eval(expression, value, error)) return true;
  call.failText(error);
  return false;
}

// A VBScript string expression that stands for exactly `text`: quotes doubled, line breaks
// (which cannot stand inside a literal) joined in as the vbCr and vbLf constants.
QString Literal(const QString& text) {
  QString s;
  // Reserves room for the text and its two enclosing quotes. Doubled quotes and line-break joins
  // can grow the string past this.
  s.reserve(text.size() + 2);
  s += kQuote;
  for (const QChar c : text) {
    // For example, the text a"b becomes "a""b".
    if (c == kQuote) s += u"\"\""_s;
    else if (c == u'\r') s += u"\" & vbCr & \""_s;
    else if (c == u'\n') s += u"\" & vbLf & \""_s;
    else s += c;
  }
  s += kQuote;
  return s;
}

// Creates "re" from the pattern (argument `patternAt`) and the options (argument
// `patternAt + optionsOffset`, default "igm").
bool CreateExpression(GeneralCall& call, int patternAt, int optionsAt) {
  // The options are lowercased, so "I" counts as "i". For example, "g" gives IgnoreCase False and
  // Global True.
  const QString options = call.has(optionsAt) ? call.text(optionsAt).toLower() : u"igm"_s;
  const auto truth = [](bool b) { return b ? u"True"_s : u"False"_s; };
  // The && chain stops at the first failing statement, so no later property is set on a half-built
  // "re".
  return Statement(call, u"Set re = new regexp"_s) &&
         Statement(call, u"re.IgnoreCase = "_s + truth(options.contains(u'i'))) &&
         Statement(call, u"re.Global = "_s + truth(options.contains(u'g'))) &&
         Statement(call, u"re.Pattern = "_s + Literal(call.text(patternAt)));
}

void RE_TestM(GeneralCall& call) {
  QString value;
  if (!CreateExpression(call, 0, 2) || !Expression(call, u"re.Test("_s + Literal(call.text(1)) + u')', value))
    return;
  // The host returns the Boolean as text. Comparing in lower case accepts "True" in any letter
  // case.
  call.setBool(value.toLower() == u"true"_s);
}

void RE_ReplaceM(GeneralCall& call) {
  QString value;
  if (!CreateExpression(call, 0, 3) ||
      !Expression(call, u"re.Replace("_s + Literal(call.text(1)) + u", "_s + Literal(call.text(2)) + u')', value))
    return;
  call.setText(value);
}

void RE_GetM(GeneralCall& call) {
  // Three or more arguments start a new search: the pattern is argument 1, the text argument 2,
  // and the options argument 3. The new search replaces the stored matches and restarts at index
  // 0.
  if (call.count() >= 3) {
    QString count;
    if (!CreateExpression(call, 1, 3) ||
        !Statement(call, u"Set Matches = re.Execute("_s + Literal(call.text(2)) + u')') ||
        !Expression(call, u"Matches.Count"_s, count))
      return;
    g_matchCount = count.toInt();
    g_matchIndex = 0;
  }
  // Clamped so any integer fits an int. A negative or too-large index falls outside the matches
  // and gives the defaults below.
  if (call.count() >= 1) g_matchIndex = int(std::clamp<qint64>(call.integer(0), INT_MIN, INT_MAX));
  // These defaults are returned when no match exists at the index, for example after the last
  // match.
  QString position = u"-1"_s, length = u"0"_s, text;
  if (g_matchIndex >= 0 && g_matchIndex < g_matchCount) {
    const QString item = u"Matches.Item("_s + QString::number(g_matchIndex) + u")."_s;
    if (!Expression(call, item + u"FirstIndex"_s, position) || !Expression(call, item + u"Length"_s, length) ||
        !Expression(call, item + u"Value"_s, text))
      return;
    // Advancing lets a call with no arguments return the next match.
    ++g_matchIndex;
  }
  AssignVariable(u"RE_Match_pos"_s, position, wkString);
  if (call.failed()) return;
  AssignVariable(u"RE_Match_len"_s, length, wkString);
  if (call.failed()) return;
  call.setText(text);
}

constexpr UnitFunctionEntry kRegExpFunctions[] = {
    {u"RE_TestM", RE_TestM},
    {u"RE_GetM", RE_GetM},
    {u"RE_ReplaceM", RE_ReplaceM},
};

}  // namespace

std::span<const UnitFunctionEntry> RegExpFunctions() { return kRegExpFunctions; }

// With the count at 0, every index misses until a new search runs.
void ResetRegExpSearch() {
  g_matchCount = 0;
  g_matchIndex = 0;
}
