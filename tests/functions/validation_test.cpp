// Description lookup and call validation against the real tables.
#include "function_fixture.h"
#include "unit_support/described_unit.h"
#include "engine/evaluator.h"
#include "unit_support/validation.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Only kind and text are set; every other field keeps its default.
TWordStatus Str(const QString& s) {
  TWordStatus w;
  w.kind = wkString;
  w.str = s;
  return w;
}
// The text is QString::number of the value, so Num(5) carries "5". varIndex defaults to 0.
TWordStatus Num(double v, int varIndex = 0) {
  TWordStatus w;
  w.kind = wkFloat;
  w.float_val = v;
  w.str = QString::number(v);
  w.var_index = varIndex;
  return w;
}
// The words are appended in the order given, so argument positions match the list.
TWordArray Args(std::initializer_list<TWordStatus> words) {
  TWordArray a;
  for (const TWordStatus& w : words) a.append(w);
  return a;
}

}  // namespace

class Validation : public FunctionTest {
 protected:
  // ErrorText is cleared first so an earlier error cannot show up here. The name may be rewritten
  // by validation, so a synonym call comes back as its formula name.
  QString Check(QString name, const TWordArray& args, TWordKind kind = wkEmbeddedFunction) {
    Engine().ErrorText.clear();
    ValidateFunctionCall(kind, name, args);
    return Error().isEmpty() ? name : Error();
  }
};

TEST_F(Validation, LookupBySynonymFirstThenFormulaAnyCase) {
  const DescriptionTable& general = Table(TableId::General);
  // A formula-name match returns its slot index. Case and surrounding spaces do not matter.
  EXPECT_EQ(FindFunctionDescription(general, u"UpperCase"), 1);
  EXPECT_EQ(FindFunctionDescription(general, u"  uppercase  "), 1);
  // A synonym match is reported as an encoded value of at least kSynonymMatchOffset (10001 here)
  // rather than as a plain slot.
  EXPECT_EQ(FindFunctionDescription(general, u"STR_UPPERCASE"), 10001);
  // Partial names and the empty text find nothing and give -1.
  EXPECT_EQ(FindFunctionDescription(general, u"Upper"), -1);
  EXPECT_EQ(FindFunctionDescription(general, u""), -1);
  // Two slots share a synonym: the first one wins.
  const DescriptionTable& graphics = Table(TableId::Graph);
  // MatchedSlot removes the synonym encoding, so the shared synonym resolves to the same slot as
  // the formula lookup.
  EXPECT_EQ(MatchedSlot(FindFunctionDescription(graphics, u"Gra_ReadPixel")),
            FindFunctionDescription(graphics, u"PixelRead"));
  EXPECT_EQ(Check(u"str_uppercase"_s, Args({Str(u"a"_s)})), u"UpperCase"_s);
}

// A synonym match decodes to the first slot that carries the synonym (tables without the
// synonym pass find none).
TEST_F(Validation, EverySynonymMatchDecodesToTheFirstSlotCarryingIt) {
  // Counting the decoded synonyms lets the final check prove the loop tested at least one.
  int synonyms = 0;
  for (TableId id : HelpTableOrder()) {
    const DescriptionTable& table = Table(id);
    for (int slot = 0; slot < int(table.entries.size()); ++slot) {
      const QString& synonym = table.entries[std::size_t(slot)].Sinonim;
      const int found = FindFunctionDescription(table, synonym);
      // Empty synonyms are skipped. So are results below the offset: either no match, or a formula
      // name equal to the synonym text.
      if (synonym.isEmpty() || found < kSynonymMatchOffset) continue;
      ++synonyms;
      // Encoding the decoded slot must give back the found value. The slot is never after the
      // current one, because duplicates resolve to the first.
      EXPECT_EQ(found, SynonymMatch(MatchedSlot(found))) << synonym.toStdString();
      EXPECT_LE(MatchedSlot(found), slot) << synonym.toStdString();
      EXPECT_EQ(MatchedEntry(table, found).Sinonim.toLower(), synonym.toLower());
    }
  }
  EXPECT_GT(synonyms, 0);
  // A formula name decodes to itself.
  const int upper = FindFunctionDescription(Table(TableId::General), u"UpperCase");
  // A formula-name result is already a slot, so decoding leaves it unchanged.
  EXPECT_EQ(MatchedSlot(upper), upper);
  EXPECT_EQ(MatchedEntry(Table(TableId::General), upper).CanonicalName(), u"UpperCase"_s);
}

TEST_F(Validation, EveryFormulaOfTheGeneralTableHasValidTypeWords) {
  for (const T_FunctionDescription& d : Table(TableId::General).entries) {
    // Every general formula must parse with a closing bracket, a known result type and known
    // parameter types.
    const Signature s = ParseSignature(d.Formula);
    EXPECT_FALSE(s.missingCloseBracket) << d.Formula.toStdString();
    EXPECT_FALSE(s.badResultType) << d.Formula.toStdString();
    for (const auto& p : s.parameters) EXPECT_FALSE(p.badType) << d.Formula.toStdString();
  }
}

TEST_F(Validation, ArgumentCounts) {
  EXPECT_EQ(Check(u"Exit"_s, Args({})), u"Exit"_s);
  EXPECT_EQ(Check(u"Exit"_s, Args({Num(1)})), ErrorAt(0, 120, {u"Exit"_s, 0}));
  // SubStr and Format refuse a single argument with message 81, while SubStr accepts two. Random
  // takes zero or one argument.
  EXPECT_EQ(Check(u"SubStr"_s, Args({Str(u"abc"_s)})), ErrorAt(0, 81, {u"SubStr"_s, 1, 2}));
  EXPECT_EQ(Check(u"SubStr"_s, Args({Str(u"abc"_s), Num(2)})), u"SubStr"_s);
  EXPECT_EQ(Check(u"Format"_s, Args({Str(u"x"_s)})), ErrorAt(0, 81, {u"Format"_s, 1, 2}));
  EXPECT_EQ(Check(u"Random"_s, Args({})), u"Random"_s);
  EXPECT_EQ(Check(u"Random"_s, Args({Num(10)})), u"Random"_s);
  EXPECT_EQ(Check(u"RE_GetM"_s, Args({})), u"RE_GetM"_s);
}

TEST_F(Validation, ArgumentKinds) {
  // The full English text is compared, including the quote placement and the two carriage returns
  // before the line.
  EXPECT_EQ(Check(u"UpperCase"_s, Args({Num(5)})),
            u"Function \"UpperCase\". Parameter № 1 must be\" string\". \r\rLine 0."_s);
  TWordStatus boolean;
  SetBool(boolean, true);
  EXPECT_TRUE(Check(u"Trim"_s, Args({boolean})).contains(u"Parameter № 1"_s));
  TWordStatus array;
  array.kind = wkArrayName;
  array.str = u"A"_s;
  EXPECT_TRUE(Check(u"LenStr"_s, Args({array})).contains(u"must be\" string\""_s));
  EXPECT_EQ(Check(u"Array_Length"_s, Args({array})), u"Array_Length"_s);
  EXPECT_TRUE(Check(u"Array_Length"_s, Args({Str(u"A"_s)})).contains(u"must be\" array\""_s));
  // An empty type word parses as anytype, which accepts each kind listed.
  const Signature any = ParseSignature(u"Ord(Str:):float"_s);  // an empty type word takes every kind
  for (TWordKind k : {wkString, wkStringDQ, wkFloat, wkInt, wkBool, wkArrayName}) EXPECT_TRUE(any.parameters[0].Accepts(k));
  TWordStatus intValue = Num(3);
  // wkInt passes even a string parameter, so UpperCase returns its name without error.
  intValue.kind = wkInt;  // accepted for any declared type
  EXPECT_EQ(Check(u"UpperCase"_s, Args({intValue})), u"UpperCase"_s);
  TWordStatus unknown;
  unknown.kind = wkUnknownIdentifier;
  unknown.str = u"zz"_s;
  // An unknown identifier is reported as an incorrect actual parameter, quoting its text.
  EXPECT_EQ(Check(u"UpperCase"_s, Args({unknown})),
            u"Function \"UpperCase\". Actual parameter № 1 (zz) is incorrect. \r\rLine 0."_s);
  // Language index 1 switches the messages to Russian.
  SetLanguageIndex(1);
  EXPECT_TRUE(Check(u"UpperCase"_s, Args({Num(5)})).startsWith(u"Функция \"UpperCase\". Параметр № 1 должен быть\""_s));
}

TEST_F(Validation, SignatureGrammar) {
  // The bracketed part is an optional parameter: two parameters, one of them required.
  Signature s = ParseSignature(u"Float_ToStr(FloatVal:float[DecimalSeparetor:string]):string"_s);
  ASSERT_EQ(s.parameters.size(), 2u);
  EXPECT_EQ(s.required, 1);
  EXPECT_EQ(s.resultType, u"string"_s);
  s = ParseSignature(u"Ord(Str:):float"_s);
  EXPECT_EQ(s.parameters[0].type, u"anytype"_s);
  // The var prefix records parameter index 0 in varChecks.
  s = ParseSignature(u"F(var X:int,Y:string)"_s);
  EXPECT_EQ(s.varChecks, std::vector<int>{0});
  // An unrecognised type word such as number is flagged rather than rejected.
  s = ParseSignature(u"Bad(X:number)"_s);
  EXPECT_TRUE(s.parameters[0].badType);
  EXPECT_TRUE(ParseSignature(u"NoClose(X:int"_s).missingCloseBracket);
}

TEST_F(Validation, ScriptsReachTheUnits) {
  // A module not built answers with a clear error naming the function and the module.
  FunctionUnit* built = FunctionUnitFor(wkArduinoFunction);
  DescribedUnit pending(TableId::Arduino, u"Arduino boards"_s, u"платы Arduino"_s);
  RegisterFunctionUnit(&pending);
  // The error must name both the function and the stub's English module name.
  const QString error = Run({u"s = ARD_UDP_Digital_Read('127.0.0.2', 3)"_s});
  if (built) RegisterFunctionUnit(built);
  else UnregisterFunctionUnit(wkArduinoFunction);
  EXPECT_TRUE(error.contains(u"ARD_UDP_Digital_Read"_s)) << error.toStdString();
  EXPECT_TRUE(error.contains(u"Arduino boards"_s)) << error.toStdString();
  // Argument errors are reported before the module is asked.
  EXPECT_EQ(Run({u"x = UpperCase('a', 2)"_s}), ErrorAt(0, 120, {u"UpperCase"_s, 1}));
}

TEST_F(Validation, EveryFilledSlotHasHelpInBothLanguages) {
  // HelpTableOrder gives eight tables.
  const std::array<TableId, 8> tables = HelpTableOrder();
  int filled = 0;
  for (TableId id : tables)
    for (const T_FunctionDescription& d : Table(id).entries) {
      // Empty slots are skipped. A slot without a formula is named by its synonym in failure
      // messages.
      if (d.isEmpty()) continue;
      ++filled;
      const QString name = d.Formula.isEmpty() ? d.Sinonim : d.CanonicalName();
      // Both description texts must be non-empty and contain the example marker in their own
      // language: Example in index 0 and Пример in index 1.
      EXPECT_FALSE(d.Description()[0].isEmpty()) << name.toStdString();
      EXPECT_FALSE(d.Description()[1].isEmpty()) << name.toStdString();
      EXPECT_TRUE(d.Description()[0].contains(u"Example"_s)) << name.toStdString();
      EXPECT_TRUE(d.Description()[1].contains(u"Пример"_s)) << name.toStdString();
    }
  // The total is 198 filled slots, so adding or removing any description changes this count.
  EXPECT_EQ(filled, 71 + 23 + 5 + 5 + 31 + 13 + 11 + 39);
}
