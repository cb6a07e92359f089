/*
 * Reads a function description's Formula into a Signature and checks a call's arguments against
 * it. ParseSignature walks the parameter list, noting each type word, which parameters must be
 * variables, how many come before the optional '[' part, and the result type after the closing
 * bracket. SignatureOf keeps one parsed list per description table, filled on first use, so each
 * formula is parsed at most once. ValidateFunctionCall finds the description, rewrites the name to
 * its canonical form, then reports only the first problem through RaiseScriptError and returns the
 * result type.
 */
#include "unit_support/validation.h"

#include <array>

#include "engine/message_numbers.h"
#include "engine/messages.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool IsTypeWord(const QString& t) {
  static const QStringList kTypes = {u"anytype"_s, u"int"_s, u"float"_s,
                                     u"boolean"_s, u"string"_s, u"array"_s};
  return kTypes.contains(t);
}

// The argument kinds a parameter of the type takes: a text, a number, a truth value or an
// array only where the type says so; any other kind always (the function decides).
std::uint64_t AcceptedKinds(const QString& type) {
  const auto bit = [](TWordKind k) { return std::uint64_t(1) << k; };
  const bool any = type == u"anytype"_s;
  // Every kind starts accepted except the five a type word controls, and each type word adds back
  // its own: for "string", wkFloat, wkBool and wkArrayName stay cleared, while both "int" and
  // "float" admit wkFloat.
  std::uint64_t kinds = ~(bit(wkString) | bit(wkStringDQ) | bit(wkFloat) | bit(wkBool) | bit(wkArrayName));
  if (any || type == u"string"_s) kinds |= bit(wkString) | bit(wkStringDQ);
  if (any || type == u"int"_s || type == u"float"_s) kinds |= bit(wkFloat);
  if (any || type == u"boolean"_s) kinds |= bit(wkBool);
  if (any || type == u"array"_s) kinds |= bit(wkArrayName);
  return kinds;
}

QString Translated(const QString& english) {
  QString text = english;
  TranslateText(english, text);
  return text;
}

const Signature& SignatureOf(const DescriptionTable& table, int slot) {
  // A table's signatures are parsed together on its first call; the tables are constants.
  static std::array<std::vector<Signature>, std::size_t(TableId::Topics) + 1> parsed;
  std::vector<Signature>& signatures = parsed[std::size_t(table.id)];
  // An empty vector marks a table not yet parsed; slot numbers follow the order of table.entries.
  if (signatures.empty())
    for (const T_FunctionDescription& d : table.entries) signatures.push_back(ParseSignature(d.Formula));
  return signatures[std::size_t(slot)];
}

}  // namespace

Signature ParseSignature(const QString& f) {
  Signature s;
  // Parameters whose colon comes before the first '[' are required, and with no '[' all are: "F(a:
  // int[, b: string]): string" gives two parameters, required 1, result type "string".
  const qsizetype optionalStart = f.indexOf(u'[');
  const qsizetype firstClose = f.indexOf(u')');
  if (firstClose < 0) {
    s.missingCloseBracket = true;
    return s;
  }
  qsizetype pos = f.indexOf(u'(');
  bool nextIsVar = false;
  while (pos >= 0 && pos < f.size() - 1) {
    // The "var " must start right after the bracket or delimiter where the scan stands; it marks
    // the parameter about to be read, whose index is the current count.
    if (f.mid(pos + 1, 4).toLower() == u"var "_s) {
      s.varChecks.push_back(int(s.parameters.size()));
      nextIsVar = true;
    }
    const qsizetype colon = f.indexOf(u':', pos + 1);
    if (colon < 0) break;
    qsizetype end = colon + 1;
    while (end < f.size() && !QStringView(u"),=[]").contains(f[end])) ++end;
    QString type = f.mid(colon + 1, end - colon - 1).trimmed().toLower();
    if (type.isEmpty()) type = u"anytype"_s;
    const bool bad = !IsTypeWord(type);
    // A colon after the first ')' belongs to the result type, which ends the scan.
    if (colon < firstClose) {
      s.parameters.push_back({type, nextIsVar, bad, AcceptedKinds(type)});
      nextIsVar = false;
      if (optionalStart < 0 || colon < optionalStart) s.required = int(s.parameters.size());
      if (bad) return s;  // the scan stops at a bad type word
      pos = end;
    } else {
      s.resultType = type;
      s.badResultType = bad;
      break;
    }
  }
  return s;
}

QString ValidateFunctionCall(TWordKind kind, QString& name, const TWordArray& args) {
  const DescriptionTable* table = TableForKind(kind);
  // An unknown kind or name yields an empty type and raises nothing.
  if (!table) return {};
  const int found = FindFunctionDescription(*table, name);
  if (found < 0) return {};
  const T_FunctionDescription& d = MatchedEntry(*table, found);
  name = d.CanonicalName();
  const Signature& sig = SignatureOf(*table, MatchedSlot(found));
  if (sig.missingCloseBracket) {
    RaiseScriptError(MessageText(msg::kBracketAfterFunction, {name}));
    return {};
  }
  const auto developerError = [&] {
    RaiseScriptError(u"Developer error in Function description <"_s + d.Formula + u">."_s);
  };
  // The scan of the formula meets each parameter's "var " and type word in order.
  std::size_t nextVarCheck = 0;
  // p runs one past the last parameter so a trailing "var " with no parameter after it is still
  // checked against args[p].
  for (int p = 0; p <= int(sig.parameters.size()); ++p) {
    while (nextVarCheck < sig.varChecks.size() && sig.varChecks[nextVarCheck] == p) {
      ++nextVarCheck;
      if (args[p].var_index == 0) {
        RaiseScriptError(MessageText(msg::kParameterMustBeVariable, {name, p + 1}));
        return {};
      }
    }
    if (p < int(sig.parameters.size()) && sig.parameters[std::size_t(p)].badType) {
      developerError();
      return {};
    }
  }
  if (sig.badResultType) {
    developerError();
    return {};
  }

  int n = 0;
  // Arguments end at the first wkNone or at the array's end, so n becomes the count actually
  // given.
  for (; n < args.count() && args[n].kind != wkNone; ++n) {
    const TWordStatus& a = args[n];
    if (n >= int(sig.parameters.size())) {
      RaiseScriptError(MessageText(msg::kTooManyParameters, {name, int(sig.parameters.size())}));
      return {};
    }
    if (a.kind == wkUnknownIdentifier) {
      RaiseScriptError(u"Function \""_s + name + u"\". Actual parameter № "_s + QString::number(n + 1) +
                       u" ("_s + a.str + (a.str.isEmpty() ? u") is undefined. "_s : u") is incorrect. "_s));
      return {};
    }
    const Signature::Parameter& parameter = sig.parameters[std::size_t(n)];
    if (!parameter.Accepts(a.kind)) {
      const QString& type = parameter.type;
      RaiseScriptError(Translated(u"Function"_s) + u" \""_s + name + u"\". "_s + Translated(u"Parameter"_s) +
                       u" № "_s + QString::number(n + 1) + Translated(u" must be"_s) + u"\" "_s + type +
                       u"\". "_s);
      return {};
    }
  }
  // Optional parameters may be left out, but never one before the '['.
  if (n < sig.required) {
    RaiseScriptError(MessageText(msg::kTooFewParameters, {name, n, sig.required}));
    return {};
  }
  // Empty when the formula declares no result type.
  return sig.resultType;
}
