// The variable and array tables: levels, underscore rules, lookup order and sorting.
#include <random>

#include "engine/names.h"
#include "engine_fixture.h"

using namespace Qt::Literals::StringLiterals;

using VariableTable = EngineTest;

// ASCII letters match in either case, so x assigns the X made first, but Ж and ж stay two names:
// the table ends with three entries, each listed once in VariableOrder.
TEST_F(VariableTable, NamesMatchWithoutAsciiCase) {
  EXPECT_EQ(SetVariable(u"X"_s, u"1"_s, wkFloat), 0);
  EXPECT_EQ(SetVariable(u"x"_s, u"2"_s, wkFloat), 0);
  EXPECT_EQ(GetVariableText(u"X"), u"2"_s);
  EXPECT_EQ(SetVariable(u"Ж"_s, u"a"_s, wkString), 1);
  EXPECT_EQ(SetVariable(u"ж"_s, u"b"_s, wkString), 2);
  EXPECT_EQ(Engine().Variables.size(), 3u);
  EXPECT_EQ(Engine().VariableOrder.size(), 3u);
  EXPECT_EQ(Engine().Variables[0].VarName, u"X"_s);  // the name as first written
}

// At level 0 a new name starting with an underscore is refused with error 125 and nothing is
// stored. At level 1 a new plain name is refused with error 131, while an existing global can
// still be assigned.
TEST_F(VariableTable, UnderscoreRulesDependOnLevel) {
  EXPECT_EQ(SetVariable(u"_a"_s, u"1"_s, wkFloat), -1);
  EXPECT_EQ(Error(), Expected(125, {u"_a"_s}));
  EXPECT_TRUE(Engine().Variables.empty());

  Engine().ErrorText.clear();
  SetVariable(u"g"_s, u"1"_s, wkFloat);
  Engine().FunctionLevel = 1;
  EXPECT_EQ(SetVariable(u"h"_s, u"1"_s, wkFloat), -1);
  EXPECT_EQ(Error(), Expected(131, {u"h"_s}));

  Engine().ErrorText.clear();
  EXPECT_EQ(SetVariable(u"g"_s, u"5"_s, wkFloat), 0);  // an existing global is assigned
  EXPECT_EQ(SetVariable(u"_l"_s, u"7"_s, wkFloat), 1);
  EXPECT_EQ(Engine().Variables[1].function_level, 1);
  EXPECT_TRUE(Error().isEmpty());
}

// Lookup searches the current level first and then level 0, skipping locals of every other level;
// an absent name reads as an empty QString.
TEST_F(VariableTable, LookupPrefersCurrentLevelThenGlobals) {
  EngineState& e = Engine();
  SetVariable(u"g"_s, u"global"_s, wkString);
  e.FunctionLevel = 1;
  SetVariable(u"_v"_s, u"level1"_s, wkString);
  e.FunctionLevel = 2;
  SetVariable(u"_v"_s, u"level2"_s, wkString);
  EXPECT_EQ(GetVariableText(u"_V"), u"level2"_s);
  EXPECT_EQ(GetVariableText(u"g"), u"global"_s);
  e.FunctionLevel = 1;
  EXPECT_EQ(GetVariableText(u"_v"), u"level1"_s);
  e.FunctionLevel = 0;
  EXPECT_EQ(FindVariable(u"_v"), -1);  // locals are invisible at level 0
  EXPECT_EQ(GetVariableText(u"missing"), QString());
}

using ArrayTable = EngineTest;

namespace {
// Appends a two-element float array straight to Arrays and re-sorts at once, so the positions the
// tests expect come from SortArrays.
void AddArray(const QString& name, int level = 0) {
  t_arr_specification a;
  a.name = name;
  a.function_level = level;
  a.data_type = wkFloat;
  a.count = 2;
  a.dim[0] = 2;
  a.P = std::make_shared<TArrayElements>();
  a.P->floats.assign(2, 0.0);
  Engine().Arrays.push_back(a);
  SortArrays();
}
}  // namespace

// FindVariable reads a cell per name and level, kept as variables are appended and removed
// anywhere in the table (duplicates of a name at one level included): it must answer what a
// scan of the table in order answers.
TEST_F(VariableTable, LookupByCellsAnswersAsAScanOfTheTable) {
  EngineState& e = Engine();
  // Reference answer: pass 0 takes the current level and pass 1 takes level 0, skipped when the
  // two are the same. Within a pass the lowest matching index wins, so among duplicates the
  // earliest is expected.
  const auto scan = [&e](const QString& name, int level) {
    for (int pass = 0; pass < 2; ++pass) {
      const int wanted = pass == 0 ? level : 0;
      if (pass == 1 && level == 0) break;
      for (std::size_t i = 0; i < e.Variables.size(); ++i)
        if (e.Variables[i].function_level == wanted && SameName(e.Variables[i].VarName, name)) return int(i);
    }
    return -1;
  };
  const QStringList names = {u"a"_s, u"A"_s, u"_b"_s, u"_B"_s, u"ж"_s, u"Ж"_s, u"count"_s, u"_i"_s};
  // A fixed seed replays the same 3000 rounds each run, so a round number printed on failure can
  // be reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    // Actions 0 to 5 append, 6 to 8 remove a random index, and 9 clears only on rounds divisible
    // by 97. An empty table always appends, so RemoveVariable gets a valid index.
    const int action = int(random() % 10);
    if (action < 6 || e.Variables.empty()) {
      Tvariable v;
      v.VarName = names[qsizetype(random() % std::size_t(names.size()))];
      v.function_level = int(random() % 4);
      AppendVariable(std::move(v));
    } else if (action < 9) {
      RemoveVariable(int(random() % e.Variables.size()));
    } else if (round % 97 == 0) {
      ClearVariables();
    }
    for (int level = 0; level < 4; ++level) {
      e.FunctionLevel = level;
      for (const QString& name : names) ASSERT_EQ(FindVariable(name), scan(name, level)) << round;
    }
  }
  e.FunctionLevel = 0;
}

// Indices from FindArray start at 1, with 0 for not found; upper-cased, ALPHA sorts before BETA,
// so Zeta is third.
TEST_F(ArrayTable, SortedByUpperCaseNameAndFoundByIndex) {
  AddArray(u"beta"_s);
  AddArray(u"Alpha"_s);
  AddArray(u"_z"_s, 1);
  AddArray(u"Zeta"_s);
  QStringList order;
  for (const auto& a : Engine().Arrays) order << a.name;
  // Upper-cased and compared by code: "BETA" < "ZETA" < "_Z".
  EXPECT_EQ(order, (QStringList{u"Alpha"_s, u"beta"_s, u"Zeta"_s, u"_z"_s}));
  EXPECT_EQ(FindArray(u"ZETA"), 3);
  EXPECT_EQ(FindArray(u"nothing"), 0);
}

// A local is found only when FunctionLevel equals its own level; FindArrayAtLevel takes the level
// as an argument instead.
TEST_F(ArrayTable, LocalArraysNeedTheirOwnLevel) {
  AddArray(u"_a"_s, 1);
  EXPECT_EQ(FindArray(u"_a"), 0);  // level 0 never sees locals
  Engine().FunctionLevel = 2;
  EXPECT_EQ(FindArray(u"_a"), 0);
  Engine().FunctionLevel = 1;
  EXPECT_EQ(FindArray(u"_A"), 1);
  EXPECT_EQ(FindArrayAtLevel(u"_a", 1), 1);
  EXPECT_EQ(FindArrayAtLevel(u"_a", 2), 0);
}

// The alias is a copy sharing the element pointer P, so deleting it at position 2 must leave the
// original's store, still holding 42.
TEST_F(ArrayTable, DeletingAnAliasKeepsTheCallersElements) {
  AddArray(u"data"_s);
  Engine().Arrays[0].P->floats[1] = 42;
  t_arr_specification alias = Engine().Arrays[0];
  alias.name = u"_p"_s;
  alias.function_level = 1;
  alias.is_parameter_variable = true;
  Engine().Arrays.push_back(alias);
  DeleteArray(2);
  ASSERT_EQ(Engine().ArrayCount(), 1);
  EXPECT_EQ(Engine().Array(1).P->floats[1], 42);
  DeleteArray(7);  // out of range: nothing happens
  DeleteArray(1);
  EXPECT_EQ(Engine().ArrayCount(), 0);
}

// The prefix is matched without case; the 17- and 18-character names pass, while 16 characters are
// too few.
TEST_F(ArrayTable, TemporaryNames) {
  EXPECT_TRUE(IsTemporaryArrayName(u"tARR1000123456789"));
  EXPECT_TRUE(IsTemporaryArrayName(u"TARR_abcdefghijklm"));
  EXPECT_FALSE(IsTemporaryArrayName(u"tARR100012345678"));  // 16 characters
  EXPECT_FALSE(IsTemporaryArrayName(u"xARR1000123456789"));
}
