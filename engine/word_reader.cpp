// The word reader: literals, operators, brackets, numbers and names.
#include "engine/word_reader.h"

#include <array>

#include "engine/constants.h"
#include "engine/engine_state.h"
#include "engine/function_units.h"
#include "engine/message_numbers.h"
#include "engine/messages.h"
#include "engine/name_binding.h"
#include "engine/names.h"
#include "engine/number_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct KeywordEntry {
  QStringView upper;
  TWordKind kind;
};

// Entries are compared against AsciiUpper of the name, so they must be upper case. INT and INTEGER
// give the same kind.
constexpr std::array<KeywordEntry, 18> kKeywords = {{
    {u"FOR", wkFor},
    {u"REPEAT", wkRepeat},
    {u"IF", wkIf},
    {u"ELSE", wkElse},
    {u"BREAK", wkBreak},
    {u"BREAKIF", wkBreakIf},
    {u"CONTINUE", wkContinue},
    {u"CONTINUEIF", wkContinueIf},
    {u"RETURN", wkReturn},
    {u"FUNCTION", wkFunction},
    {u"ARRAY", wkArrayDescription},
    {u"INT", wkIntegerDescription},
    {u"INTEGER", wkIntegerDescription},
    {u"FLOAT", wkFloatDescription},
    {u"DATETIME", wkDatetimeDescription},
    {u"STRING", wkStringDescription},
    {u"TRY", wkTry},
    {u"STOP", wkStop},
}};

bool IsOperatorStart(QChar c) {
  // Only the first character is tested here; ReadWord joins the two-character operators.
  static constexpr QStringView kStarts = u"%&*+-/<=>^|√∛∜²³";
  return kStarts.contains(c);
}

// Makes `word` the operator written `text`.
void SetOperator(TWordStatus& word, const QString& text) {
  word.kind = wkOperator;
  word.str = text;
  word.op = FindOperator(text);
  word.oper_prioritet = kOperatorTable[word.op].priority;
}

bool IsPowerSuffix(QChar c) {
  return c == u'²' || c == u'³';
}

void ReportUnexpected(const QString& text, QChar c, int position) {
  RaiseScriptError(MessageText(msg::kUnexpectedSymbol, {QString(c), text, position}));
}

// Reads a quoted literal starting at index i (the opening quote).
void ReadLiteral(const QString& text, qsizetype& i, TWordStatus& word) {
  const QChar quote = text[i];
  // Double quotes give wkStringDQ and apostrophes give wkString. There is no escape: the literal
  // ends at the next quote of the same kind, so 'a"b' reads as a"b.
  word.kind = quote == u'"' ? wkStringDQ : wkString;
  const qsizetype close = text.indexOf(quote, i + 1);
  if (close < 0) {
    // An unterminated literal takes the rest of the text and moves i to the end before the error
    // is raised.
    word.str = text.mid(i + 1);
    i = text.size();
    RaiseScriptError(MessageText(msg::kUnterminatedString, {text}));
    return;
  }
  word.str = text.mid(i + 1, close - i - 1);
  i = close + 1;
}

// Reads a number starting at the digit at index i.
void ReadNumber(const QString& text, qsizetype& i, TWordStatus& word) {
  const qsizetype start = i, n = text.size();
  bool seenDot = false, seenExponent = false;
  while (i < n) {
    const QChar c = text[i];
    if (IsAsciiDigit(c)) {
      ++i;
    } else if (c == u'.') {
      // A dot at the end of the text, or followed by a second dot, ends the number, so "1..5"
      // reads 1 and leaves ".." for the next word.
      if (i + 1 >= n || text[i + 1] == u'.') break;
      if (seenDot) {
        RaiseScriptError(MessageText(msg::kInvalidNumber, {text.mid(start, i - start)}));
        return;
      }
      seenDot = true;
      ++i;
    } else if (c == u'e' || c == u'E') {
      if (seenExponent) {
        RaiseScriptError(MessageText(msg::kInvalidNumber, {text.mid(start, i - start)}));
        return;
      }
      seenExponent = true;
      ++i;
      // A sign right after e or E belongs to the exponent, so "2e-3" is read whole, while "2-3"
      // stops at the minus.
      if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    } else {
      break;
    }
  }
  word.str = text.mid(start, i - start);
  // The scan only marks where the number ends; the parse decides its value. On failure kind stays
  // wkNone.
  if (!ParseNumberText(word.str, word.float_val)) {
    RaiseScriptError(MessageText(msg::kInvalidNumber, {word.str}));
    return;
  }
  word.kind = wkFloat;
}

// Finds the ")" that matches the "(" at index open, skipping brackets inside literals.
// Returns its index, or -1 with the error reported.
qsizetype MatchingCallBracket(const QString& text, qsizetype open, const QString& name) {
  // Quotes are tracked so that brackets inside literals are ignored. An apostrophe inside a
  // double-quoted literal is a plain character, and so is a double quote inside an apostrophe
  // literal.
  bool inApostrophe = false, inQuote = false;
  int depth = 0;
  for (qsizetype i = open; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\'' && !inQuote)
      inApostrophe = !inApostrophe;
    else if (c == u'"' && !inApostrophe)
      inQuote = !inQuote;
    else if (inApostrophe || inQuote)
      continue;
    else if (c == u'(')
      ++depth;
    else if (c == u')' && --depth == 0)
      return i;
  }
  if (inApostrophe || inQuote)
    RaiseScriptError(MessageText(msg::kUnterminatedString, {text}));
  else
    RaiseScriptError(MessageText(msg::kBracketAfterFunction, {name}));
  return -1;
}

// Reads a name starting at index i, classifies it and, for a call word, takes its arguments.
void ReadName(const QString& text, qsizetype& i, TWordStatus& word, bool strict) {
  const qsizetype start = i, n = text.size();
  while (i < n && IsIdentifierChar(text[i])) ++i;
  // A quote right after a name, as in abc"x, is reported with its 1-based position.
  if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
    ReportUnexpected(text, text[i], int(i) + 1);
    return;
  }
  const QString name = text.mid(start, i - start);
  ClassifyName(name, word);
  if (!IsCallKind(word.kind)) return;

  // A ² or ³ right after a call name sets the call's power and is consumed before the brackets.
  if (i < n && IsPowerSuffix(text[i])) {
    word.power = text[i] == u'²' ? 2 : 3;
    ++i;
  }
  // Without strict, only the name is taken and the brackets are left for later words.
  if (!strict) return;
  const qsizetype afterName = i;
  qsizetype open = i;
  while (open < n && text[open] == u' ') ++open;
  if (open >= n || text[open] != u'(') {
    RaiseScriptError(MessageText(msg::kFunctionNeedsBracket, {name}));
    return;
  }
  const qsizetype close = MatchingCallBracket(text, open, name);
  if (close < 0) return;
  // The word keeps the name, any spaces and the whole bracketed argument text, so "sin (x)" stays
  // "sin (x)", and i moves past the ")".
  word.str = name + text.mid(afterName, close + 1 - afterName);
  i = close + 1;
}

}  // namespace

void ClassifyName(const QString& name, TWordStatus& word) {
  // Names are tried in a fixed order: booleans, word operators, keywords, variables, constants,
  // arrays, then functions. The first match wins, so a variable hides a constant or an array with
  // the same name.
  const QString upper = AsciiUpper(name);
  word.str = name;
  if (upper == u"TRUE"_s || upper == u"FALSE"_s) {
    word.kind = wkBool;
    word.bool_val = upper == u"TRUE"_s;
    word.float_val = word.bool_val ? 1 : 0;
    // The spelling is normalised, so TRUE or True both become true.
    word.str = word.bool_val ? u"true"_s : u"false"_s;
    return;
  }
  if (upper == u"OR"_s || upper == u"AND"_s || upper == u"NOT"_s) {
    SetOperator(word, upper);
    return;
  }
  for (const KeywordEntry& k : kKeywords)
    if (k.upper == upper) {
      word.kind = k.kind;
      return;
    }
  word.symbol = FindSymbol(name);  // a name that was never a variable's has none yet
  if (const int v = FindVariable(word.symbol); v >= 0) {
    NameBindingRecorder::Record(name, word.symbol, true, false, false);
    word.kind = wkVariableName;
    // var_index is 1-based, so that 0 still means no variable.
    word.var_index = v + 1;
    return;
  }
  QString constantName, valueText;
  if (LookupConstant(name, &constantName, &valueText) >= 0) {
    NameBindingRecorder::Record(name, word.symbol, false, true, false);
    word.kind = wkConst;
    word.str = constantName;
    word.float_val = ConstantValue(valueText);
    return;
  }
  const bool array = FindArray(name) > 0;
  NameBindingRecorder::Record(name, word.symbol, false, false, array);
  if (array) {
    word.kind = wkArrayName;
    return;
  }
  const FunctionClass f = ClassifyFunctionName(name);
  if (f.kind == wkNone) {
    word.kind = wkUnknownIdentifier;
    return;
  }
  word.kind = f.kind;
  // Only script functions carry a slot in func_index.
  if (f.kind == wkJS_Function) word.func_index = f.slot;
}

void ReadWord(const QString& text, int& position, TWordStatus& word, bool strict) {
  word = EmptyWord;
  // position is 1-based, while i is the 0-based index into text.
  qsizetype i = position - 1;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ') ++i;
  if (i >= n) {
    // At the end of the text the word stays empty and position points one past the last character.
    position = int(n) + 1;
    return;
  }
  const QChar c = text[i];
  if (c == u'"' || c == u'\'') {
    ReadLiteral(text, i, word);
  } else if (IsOperatorStart(c)) {
    qsizetype len = 1;
    if (i + 1 < n) {
      const QChar next = text[i + 1];
      // The pairs <=, <>, <<, >= and >> are read as one operator. Every other operator start is a
      // single character.
      if ((c == u'<' && (next == u'=' || next == u'>' || next == u'<')) ||
          (c == u'>' && (next == u'=' || next == u'>')))
        len = 2;
    }
    SetOperator(word, text.mid(i, len));
    i += len;
  } else if (c == u'(' || c == u')' || c == u'[' || c == u']' || c == u',') {
    static constexpr QStringView kBrackets = u"()[],";
    static constexpr TWordKind kKinds[] = {wkOpeningBracket, wkClosingBracket,
                                           wkOpeningSquareBracket, wkClosingSquareBracket, wkComma};
    // c is one of the five characters, so its index in kBrackets selects the matching kind.
    word.kind = kKinds[kBrackets.indexOf(c)];
    word.str = QString(c);
    ++i;
  } else if (c == u'.') {
    if (i + 1 < n && text[i + 1] == u'.') {
      word.kind = wkDblDot;
      word.str = u".."_s;
      i += 2;
    } else {
      word.kind = wkUnknownIdentifier;
      word.str = u"."_s;
      ++i;
      // i has already moved past the dot, so i is the dot's 1-based position.
      if (strict) ReportUnexpected(text, c, int(i));
    }
  } else if (IsAsciiDigit(c)) {
    ReadNumber(text, i, word);
  } else if (IsIdentifierStart(c)) {
    ReadName(text, i, word, strict);
  } else {
    word.str = QString(c);
    ++i;
    if (strict) ReportUnexpected(text, c, int(i));
  }
  // position ends on the first unread character, 1-based, ready for the next call.
  position = int(i) + 1;
}
