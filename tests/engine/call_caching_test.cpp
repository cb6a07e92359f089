// What script-function calls keep between calls (definition lines, parameter words, the
// bindings of names, the expanded script) never outlives the script or the names it was taken
// from.
#include "engine/arrays.h"
#include "engine/message_numbers.h"
#include "engine/name_binding.h"
#include "engine/word_reader.h"
#include "script_runner.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using CallCaching = ScriptTest;

Tvariable Local(const QString& name, int level) {
  Tvariable v;
  v.VarName = name;
  v.function_level = level;
  return v;
}

}  // namespace

TEST_F(CallCaching, EditedScriptIsReadAnewBetweenRuns) {
  const QStringList first = {u"x = F(2)"_s, u"stop"_s, u"function F(_a)"_s, u"  return _a * 10"_s};
  EXPECT_EQ(Run(first), QString());
  EXPECT_EQ(Value(u"x"_s), u"20"_s);

  // The body changed.
  EXPECT_EQ(Run({u"x = F(2)"_s, u"stop"_s, u"function F(_a)"_s, u"  return _a + 1"_s}), QString());
  EXPECT_EQ(Value(u"x"_s), u"3"_s);

  // The definition moved to another line and takes two parameters now.
  EXPECT_EQ(Run({u"x = F(2, 5)"_s, u"stop"_s, u"# moved"_s, u""_s, u"function F(_a, _b)"_s,
                 u"  return _a - _b"_s}),
            QString());
  EXPECT_EQ(Value(u"x"_s), u"-3"_s);

  // One line of the same script rewritten, without loading.
  Load(first);
  QStringList edited = Engine().ScriptLines;
  edited[3] = u"  return _a * 100"_s;
  SetScriptLines(edited);
  A_StartExecute(RunInitiator::Start);
  EXPECT_EQ(Value(u"x"_s), u"200"_s);
}

TEST_F(CallCaching, FunctionAddedAfterItWasMissing) {
  // A header on the last line has no body: the call does not find it.
  EXPECT_EQ(Run({u"x = G(1)"_s, u"stop"_s, u"function G(_a)"_s}),
            ErrorAt(0, msg::kScriptFunctionNotFound, {u"g"_s}));
  EXPECT_EQ(Run({u"x = G(1)"_s, u"stop"_s, u"function G(_a)"_s, u"  return F(_a) + 7"_s,
                 u"function F(_a)"_s, u"  return _a"_s}),
            QString());
  EXPECT_EQ(Value(u"x"_s), u"8"_s);
}

TEST_F(CallCaching, RepeatedCallsSeeTheirOwnLocals) {
  // The line "try _v = _t" reads _t as a variable only in the calls that created it; the calls
  // alternate, from a loop and recursively, so a word kept from the other kind of call would
  // give a wrong sum.
  EXPECT_EQ(Run({u"Error = 0"_s, u"s = 0"_s, u"FOR i = 1,6"_s, u"  s = s + F(i % 2) + Deep(3)"_s, u"stop"_s,
                 u"function F(_n)"_s, u"  _v = 0"_s, u"  IF _n = 1"_s, u"    _t = 10"_s,
                 u"  try _v = _t"_s, u"  return _v"_s, u"function Deep(_d)"_s,
                 u"  IF _d = 0"_s, u"    return F(1)"_s, u"  return Deep(_d - 1) + F(0)"_s}),
            QString());
  EXPECT_EQ(Value(u"s"_s), u"90"_s);  // 3 x 10 from F(i % 2), 6 x 10 from Deep
  EXPECT_EQ(Engine().FunctionLevel, 0);
}

TEST_F(CallCaching, ParameterErrorsRepeatOnEveryCall) {
  // The first call binds; the header's words are then kept, and each later call is checked
  // against its own arguments all the same.
  EXPECT_EQ(Run({u"x = F(1, 2)"_s, u"y = F(3)"_s, u"stop"_s, u"function F(_p, _q)"_s,
                 u"  return _p + _q"_s}),
            MessageText(msg::kParameterCountMismatch) + u" Function \"F\" takes 2 parameter(s); the call gives 1.\r\r"_s +
                MessageText(2, {1}));
  EXPECT_EQ(Value(u"x"_s), u"3"_s);
  EXPECT_EQ(Run({u"q = 5"_s, u"x = F(1)"_s, u"stop"_s, u"function F(q)"_s, u"  return q"_s}),
            ErrorAt(1, msg::kFormalWithoutUnderscore, {u"q"_s}));
}

TEST_F(CallCaching, ABindingHoldsWhileEveryNameClassifiesAsItDid) {
  // "g + _a + h + Pos('a','b') + K" read at level 1: g a global, _a a local, h nothing yet,
  // Pos no variable or array (a function where the units are registered), K an array.
  SetVariable(u"g"_s, u"1"_s, wkFloat);
  Engine().FunctionLevel = 1;
  AppendVariable(Local(u"_a"_s, 1));
  DefineStringArray(u"K"_s, {u"x"_s});
  NameBinding binding;
  {
    const NameBindingRecorder recording(binding);
    TWordArray words;
    SplitWords(u"g + _a + h + Pos('a','b') + K"_s, words);
    ASSERT_EQ(words[words.lastIndex()].kind, wkArrayName);
  }
  EXPECT_TRUE(binding.HoldsNow());

  AppendVariable(Local(u"_b"_s, 1));  // a name the text does not have
  EXPECT_TRUE(binding.HoldsNow());
  SetVariable(u"h"_s, u"2"_s, wkFloat, 0);  // h becomes a variable
  EXPECT_FALSE(binding.HoldsNow());
  RemoveVariable(FindVariable(u"h"_s));
  EXPECT_TRUE(binding.HoldsNow());

  Engine().FunctionLevel = 2;  // _a is not a variable at another level
  EXPECT_FALSE(binding.HoldsNow());
  Engine().FunctionLevel = 1;
  RemoveVariable(0);  // g goes
  EXPECT_FALSE(binding.HoldsNow());
  SetVariable(u"g"_s, u"1"_s, wkFloat, 0);
  EXPECT_TRUE(binding.HoldsNow());  // back, after _a: where a variable stands does not matter

  NameBinding second;
  {
    const NameBindingRecorder recording(second);
    TWordArray words;
    SplitWords(u"g + _a + h + Pos('a','b') + K"_s, words);
  }
  EXPECT_TRUE(second.HoldsNow());
  DeleteArray(FindArray(u"K"_s));  // an array goes
  EXPECT_FALSE(second.HoldsNow());
  DefineStringArray(u"K"_s, {u"y"_s});
  EXPECT_TRUE(second.HoldsNow());
  DefineStringArray(u"Pos"_s, {u"y"_s});  // an array now answers to a function's name
  EXPECT_FALSE(second.HoldsNow());
  DeleteArray(FindArray(u"Pos"_s));
  EXPECT_TRUE(second.HoldsNow());
  RegistryChanged();  // constants, units or the script's functions changed
  EXPECT_FALSE(second.HoldsNow());
  Engine().FunctionLevel = 0;
}

TEST_F(CallCaching, ArgumentWordsFollowTheNamesTheyAreReadWith) {
  // y is unknown on the first pass and a variable from the second on: the argument text
  // "y * 2" must be read anew, not served from the first pass.
  EXPECT_EQ(Run({u"Error = 0"_s, u"r = 0"_s, u"FOR k = 1,3"_s, u"  IF k = 2"_s, u"    y = 5"_s,
                 u"  try r = F(y * 2)"_s, u"stop"_s, u"function F(_a)"_s, u"  return _a + 1"_s}),
            QString());
  EXPECT_EQ(Value(u"r"_s), u"11"_s);

  // A recursion deeper than the states a text keeps: every level still reads its own _n.
  EXPECT_EQ(Run({u"r = D(45) + D(3)"_s, u"stop"_s, u"function D(_n)"_s, u"  IF _n = 0"_s,
                 u"    return 0"_s, u"  return D(_n - 1) + _n"_s}),
            QString());
  EXPECT_EQ(Value(u"r"_s), u"1041"_s);

  // Array elements among the arguments are read at each call.
  EXPECT_EQ(Run({u"array A[3]float"_s, u"s = 0"_s, u"FOR k = 1,3"_s, u"  A[k] = k * k"_s,
                 u"  s = s + F(A[k], k)"_s, u"stop"_s, u"function F(_a, _b)"_s, u"  return _a - _b"_s}),
            QString());
  EXPECT_EQ(Value(u"s"_s), u"8"_s);
}

TEST_F(CallCaching, AFunctionsWordsServeEveryLayoutOfTheVariables) {
  // The body's words and programs are made in the first call, where _x is the first variable;
  // in the later calls globals come before it, and inside the recursion the caller's locals
  // too: every use finds the _x and _y of its own level.
  EXPECT_EQ(Run({u"r1 = F(1)"_s, u"base = 5"_s, u"other = 6"_s, u"r2 = F(2)"_s, u"r3 = G(3)"_s, u"stop"_s,
                 u"function F(_x)"_s, u"  _y = _x * 3"_s, u"  return _y + _x"_s, u"function G(_x)"_s,
                 u"  _y = _x * 3"_s, u"  IF _x > 0"_s, u"    _y = _y + G(_x - 1)"_s, u"  return _y + _x + base"_s}),
            QString());
  EXPECT_EQ(Value(u"r1"_s), u"4"_s);
  EXPECT_EQ(Value(u"r2"_s), u"8"_s);
  EXPECT_EQ(Value(u"r3"_s), u"44"_s);  // G(0) = 5, G(1) = 4 + 5 + 1 + 5, G(2) = 6 + 15 + 2 + 5, G(3) = 9 + 28 + 3 + 5
}

TEST_F(CallCaching, NamesReadBeforeTheyAreVariablesTakeNoRoom) {
  // A script that reads ever new names (texts it builds) must not grow the symbol table; a name
  // gets its symbol when a variable of it is made, and words read before then see it.
  const std::size_t before = SymbolCount();
  TWordArray words;
  for (int i = 0; i < 200; ++i) SplitWords(u"never"_s + QString::number(i) + u" + 1"_s, words);
  EXPECT_EQ(SymbolCount(), before);
  EXPECT_EQ(Run({u"Error = 0"_s, u"r = 0"_s, u"FOR k = 1,3"_s, u"  try r = fresh7 * 2"_s, u"  fresh7 = k"_s}),
            QString());
  EXPECT_EQ(Value(u"r"_s), u"4"_s);
}
