// The functions units reach the engine through: arrays declared at a level and found again, the
// level coming back after a failed declaration, element access by kind, outcome variables and
// the pending error set aside.
#include "engine/engine_api.h"
#include "engine/evaluator.h"
#include "engine_fixture.h"

using namespace Qt::Literals::StringLiterals;

using EngineApi = EngineTest;

TEST_F(EngineApi, ArrayDeclaredAtALevelIsFoundThereAndTheLevelComesBack) {
  Engine().FunctionLevel = 2;
  const int global = DeclareArrayAtLevel(0, u"Shared"_s, {3}, wkFloat);
  ASSERT_GT(global, 0);
  EXPECT_EQ(CurrentFunctionLevel(), 2);
  EXPECT_EQ(FindArrayOfLevel(u"shared", 0), global);
  EXPECT_EQ(FindArrayOfLevel(u"Shared", 2), 0);
  EXPECT_EQ(FindArrayNamed(u"SHARED"), global);  // no local of that name: the global one

  const int local = DeclareArrayAtLevel(CurrentFunctionLevel(), u"_Mine"_s, {2, 2}, wkString);
  ASSERT_GT(local, 0);
  EXPECT_EQ(FindArrayOfLevel(u"_Mine", 2), local);
  EXPECT_EQ(FindArrayOfLevel(u"_Mine", 0), 0);

  const ArrayFacts facts = ArrayFactsOf(FindArrayNamed(u"_Mine"));
  EXPECT_EQ(facts.name, u"_Mine"_s);
  EXPECT_EQ(facts.kind, wkString);
  EXPECT_EQ(facts.dim, (std::array<qint64, kMaxArrayDimensions>{2, 2, 0, 0}));
  EXPECT_EQ(facts.count, 4);

  // A failed declaration leaves the level as it was, with its error pending.
  EXPECT_EQ(DeclareArrayAtLevel(0, u"Big"_s, {10001, 10001}, wkFloat), 0);
  EXPECT_TRUE(ScriptErrorPending());
  EXPECT_EQ(CurrentFunctionLevel(), 2);
}

TEST_F(EngineApi, ElementsAreGivenOnlyForTheirKindAndOutliveTheTableChanging) {
  TWordStatus one, two;
  SetNumber(one, 1.5);
  SetNumber(two, 2);
  const int floats = DeclareArrayAtLevel(0, u"Values"_s, {2}, wkFloat, {one, two});
  ASSERT_GT(floats, 0);
  EXPECT_TRUE(ArrayStrings(floats).empty());
  ASSERT_EQ(ArrayFloats(floats).size(), 2u);
  EXPECT_EQ(ArrayFloats(floats)[0], 1.5);

  const ArrayFacts taken = ArrayFactsOf(floats);
  ASSERT_TRUE(taken.elements);
  // An array that sorts before it moves its entry; the elements taken stay the array's.
  const int texts = DeclareArrayAtLevel(0, u"Alpha"_s, {1}, wkString);
  ASSERT_GT(texts, 0);
  EXPECT_TRUE(ArrayFloats(texts).empty());
  ArrayStrings(texts)[0] = u"a"_s;
  EXPECT_EQ(ArrayFactsOf(FindArrayNamed(u"Alpha")).elements->strings[0], u"a"_s);
  ArrayFloats(FindArrayNamed(u"Values"))[1] = 7;
  EXPECT_EQ(taken.elements->floats[1], 7.0);

  EXPECT_EQ(ArrayFactsOf(0).kind, wkNone);
  EXPECT_EQ(ArrayFactsOf(99).elements, nullptr);
  EXPECT_TRUE(ArrayFloats(99).empty());

  EXPECT_TRUE(DeleteArrayNamed(u"alpha"));
  EXPECT_FALSE(DeleteArrayNamed(u"alpha"));
  EXPECT_EQ(FindArrayNamed(u"Alpha"), 0);
}

TEST_F(EngineApi, FloatArrayFromTextsReadsThemAsAnInitialList) {
  const int index = DeclareFloatArrayFromTexts(u"Three"_s, {u"1"_s, u"2.5"_s, u"-4"_s});
  ASSERT_GT(index, 0);
  const std::span<double> values = ArrayFloats(index);
  EXPECT_EQ(std::vector<double>(values.begin(), values.end()), (std::vector<double>{1, 2.5, -4}));
  EXPECT_EQ(DeclareFloatArrayFromTexts(u"Bad"_s, {u"1"_s, u"Nothing"_s}), 0);
  EXPECT_TRUE(ScriptErrorPending());
}

TEST_F(EngineApi, OutcomeVariablesAreLocalInsideAFunction) {
  SetOutcomeVariable(u"CommandExitCode"_s, u"3"_s, wkFloat);
  EXPECT_EQ(VariableText(u"CommandExitCode"), u"3"_s);
  EXPECT_EQ(VariableKind(u"CommandExitCode"), wkFloat);
  Engine().FunctionLevel = 1;
  SetOutcomeVariable(u"CommandExitCode"_s, u"5"_s, wkFloat);
  EXPECT_FALSE(ScriptErrorPending());
  EXPECT_EQ(VariableText(u"_CommandExitCode"), u"5"_s);
  EXPECT_EQ(VariableText(u"CommandExitCode"), u"3"_s);
  EXPECT_EQ(VariableKind(u"Missing"), wkNone);
  EXPECT_FALSE(AssignVariable(u"Global"_s, u"1"_s, wkFloat));  // no new global inside a function
  EXPECT_TRUE(ScriptErrorPending());
}

TEST_F(EngineApi, PendingErrorIsTakenAndRestored) {
  RaiseScriptError(u"First"_s);
  const QString first = TakeScriptError();
  EXPECT_FALSE(first.isEmpty());
  EXPECT_FALSE(ScriptErrorPending());
  RaiseScriptError(u"Meanwhile"_s);
  RestoreScriptError(first);
  EXPECT_EQ(Error(), first);
  ClearScriptError();
  EXPECT_FALSE(ScriptErrorPending());

  ASSERT_TRUE(AssignVariable(u"Named"_s, u"x"_s, wkString));
  TWordStatus word;
  word.var_index = 1;
  EXPECT_EQ(VariableNameOf(word), u"Named"_s);
  word.var_index = 2;
  EXPECT_TRUE(VariableNameOf(word).isEmpty());
}
