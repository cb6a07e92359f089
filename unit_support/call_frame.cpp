/*
 * Gives unit handlers one call object. HandlerTable finds a handler by name, builds a GeneralCall
 * around the arguments and the result word, and passes it to the handler. GeneralCall counts the
 * arguments once by the table's policy and converts them. Each setter first resets the result to
 * EmptyWord. Errors are not returned but raised as a pending script error, which a handler checks
 * with failed().
 */
#include "unit_support/call_frame.h"

#include <QLocale>
#include <cmath>

#include "engine/engine_api.h"
#include "engine/evaluator.h"
#include "engine/local_texts.h"
#include "engine/number_text.h"
#include "engine/word_reader.h"

using namespace Qt::Literals::StringLiterals;

// Under UpToFirstEmptyText the words "1", "", "2" count 1. Under WordsWithTextOrKind they count 2
// if the empty word has kind none. Both of those policies look at no more than 99 words.
int CountArguments(const TWordArray& args, ArgumentCountPolicy policy) {
  switch (policy) {
    case ArgumentCountPolicy::UpToFirstNone:
      return ArgumentCount(args);
    case ArgumentCountPolicy::UpToFirstEmptyText: {
      int n = 0;
      while (n < 99 && n < args.count() && !args[n].str.isEmpty()) ++n;
      return n;
    }
    case ArgumentCountPolicy::WordsWithTextOrKind: {
      int n = 0;
      for (int i = 0; i < args.count() && i < 99; ++i)
        if (!args[i].str.isEmpty() || args[i].kind != wkNone) ++n;
      return n;
    }
  }
  return 0;
}

GeneralCall::GeneralCall(const QString& name, const TWordArray& args, TWordStatus& result,
                         ArgumentCountPolicy policy)
    : name_(name), args_(args), result_(result), count_(CountArguments(args, policy)) {}

qint64 GeneralCall::integer(int n) const {
  // Rounds half to even, so 2.5 becomes 2 and 3.5 becomes 4.
  const double v = RoundHalfEven(number(n));
  // NaN is the only value unequal to itself, and it becomes 0.
  if (!(v == v)) return 0;
  // Values beyond about ±9.2e18 clamp to the int64 limits rather than being converted out of
  // range.
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return qint64(v);
}

void GeneralCall::setText(const QString& text) {
  // The reset clears any kind or number left by an earlier setter, so only the last setter's value
  // remains.
  result_ = EmptyWord;
  result_.kind = wkString;
  result_.str = text;
}

void GeneralCall::setNumber(double value) {
  result_ = EmptyWord;
  SetNumber(result_, value);
}

// The text is written with a point first; with a comma locale, 2.5 becomes "2,5".
void GeneralCall::setSystemNumber(double value) {
  setNumber(value);
  const QChar separator = SystemDecimalSeparator();
  if (separator != u'.') result_.str.replace(u'.', separator);
}

void GeneralCall::setBool(bool value) {
  result_ = EmptyWord;
  SetBool(result_, value);
}

void GeneralCall::setArray(const QString& arrayName) {
  result_ = EmptyWord;
  result_.kind = wkArrayName;
  result_.str = arrayName;
}

// The result is set to the array's name only when the declared index is positive. Otherwise the
// result stays empty.
int GeneralCall::newArray(const QList<int>& sizes, TWordKind elementType) {
  const QString name = NewResultArrayName();
  const int index = declareArray(name, sizes, elementType);
  if (index > 0) setArray(name);
  return index;
}

// Any element type other than text is declared as float, at the current function level.
int GeneralCall::declareArray(const QString& name, const QList<int>& sizes, TWordKind elementType) {
  QList<qint64> dims;
  for (int size : sizes) dims << size;
  // Result arrays hold texts or floats.
  return DeclareArrayAtLevel(CurrentFunctionLevel(), name, dims, elementType == wkString ? wkString : wkFloat);
}

void GeneralCall::fail(int message, MessageArgs args) {
  RaiseScriptError(MessageText(message, args));
}
void GeneralCall::failText(const QString& text) {
  RaiseScriptError(text);
}
bool GeneralCall::failed() const {
  return ScriptErrorPending();
}

QChar SystemDecimalSeparator() {
  const QString point = QLocale::system().decimalPoint();
  // An empty locale decimal point falls back to '.'.
  return point.isEmpty() ? QChar(u'.') : point[0];
}

HandlerTable::HandlerTable(TableId table, std::initializer_list<std::span<const UnitFunctionEntry>> families,
                           ArgumentCountPolicy policy)
    : table_(table), policy_(policy) {
  // Names are stored lower-cased, so the full table is searched without regard to case.
  for (auto family : families)
    for (const UnitFunctionEntry& e : family) handlers_.insert(e.name.toString().toLower(), e.handler);
}

void HandlerTable::Call(const QString& name, const TWordArray& args, TWordStatus& result) const {
  result = EmptyWord;
  UnitHandler handler = nullptr;
  // The recent_ cache is searched with the name as written, and a table hit is remembered under
  // that spelling.
  if (const UnitHandler* recent = recent_.Find(name)) {
    handler = *recent;
  } else {
    handler = handlers_.value(name.toLower());
    if (handler) recent_.Keep(name, handler);
  }
  if (!handler) {
    // A name that has a description but no handler gets the localized 'not available' text. An
    // unknown name gets the interpreter error.
    if (FindFunctionDescription(Table(table_), name) >= 0)
      RaiseScriptError(LocalText(LocalTextId::FunctionNotAvailable, {name}));
    else
      RaiseScriptError(u"Ошибка интерпретатора. Не найдена функция \""_s + name + u"\"."_s);
    return;
  }
  // A handler that sets nothing leaves the EmptyWord set at the top.
  GeneralCall call(name, args, result, policy_);
  handler(call);
}
