// How the lines of a script follow an edit (the lines a paused run will come back to).
#include <gtest/gtest.h>

#include "engine/script_text.h"
#include "script_runner.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList Lines(const char* letters) {
  QStringList lines;
  for (const char* c = letters; *c; ++c) lines << QString(QLatin1Char(*c));
  return lines;
}

TEST(FollowLines, SharedLinesInOrderAndStretchesRewrittenInPlace) {
  // Inserted and removed lines move the rest; a line that is gone has no place.
  EXPECT_EQ(FollowLines(Lines("abcd"), Lines("abXcd")), (QList<int>{0, 1, 3, 4}));
  EXPECT_EQ(FollowLines(Lines("abcd"), Lines("acd")), (QList<int>{0, -1, 1, 2}));
  // A stretch rewritten by as many lines is followed line by line; by another number, not.
  EXPECT_EQ(FollowLines(Lines("abcde"), Lines("aXYde")), (QList<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(FollowLines(Lines("abcde"), Lines("aXde")), (QList<int>{0, -1, -1, 2, 3}));
  // Equal lines elsewhere do not confuse the order: a line moved down counts as gone.
  EXPECT_EQ(FollowLines(Lines("abab"), Lines("bab")), (QList<int>{-1, 0, 1, 2}));
  EXPECT_EQ(FollowLines(Lines("xabc"), Lines("abcx")), (QList<int>{-1, 0, 1, 2}));
  EXPECT_EQ(FollowLines({}, Lines("ab")), QList<int>());
  EXPECT_EQ(FollowLines(Lines("ab"), {}), (QList<int>{-1, -1}));
}

TEST(FollowLines, AThousandLinesWithOneEditInTheMiddle) {
  QStringList before;
  for (int i = 0; i < 1000; ++i) before << u"line %1"_s.arg(i % 7);
  QStringList after = before;
  after.insert(500, u"new"_s);
  after.removeAt(10);
  const QList<int> map = FollowLines(before, after);
  EXPECT_EQ(map[9], 9);
  EXPECT_EQ(map[11], 10);
  EXPECT_EQ(map[499], 498);
  EXPECT_EQ(map[500], 500);
  EXPECT_EQ(map[999], 999);
  for (int i = 0; i < 1000; ++i)
    if (map[i] >= 0) EXPECT_EQ(after[map[i]], before[i]) << i;
}

using ScriptEdits = ScriptTest;

// The editor's marker stands in the text as typed; the prepared text may have a stop line more.
TEST_F(ScriptEdits, TheMarkerFollowsAStopLineThePreparationPutsBack) {
  Load({u"x = F()"_s, u"stop"_s, u"function F()"_s, u"  _a = 1"_s, u"  return _a"_s});
  A_StepExecute(RunInitiator::Step);
  ASSERT_EQ(Engine().CurrentLine, 3);
  ASSERT_EQ(ReplaceScriptText({u"x = F()"_s, u"function F()"_s, u"  _a = 1"_s, u"  return _a"_s}, 2),
            PausedRunAfterEdit::Kept);
  EXPECT_EQ(Engine().ScriptLines.value(1), u"stop"_s);
  EXPECT_EQ(Engine().CurrentLine, 3);
  A_Continue_runExecute();
  EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
  EXPECT_EQ(Value(u"x"_s), u"1"_s);
}

// Only the lines the paused run must come back to decide: a comment taken away above a loop the
// run is paused in leaves the run going on.
TEST_F(ScriptEdits, AnEditAwayFromThePausedRunKeepsIt) {
  Load({u"# sums"_s, u"s = 0"_s, u"for i = 1, 3"_s, u"  s = s + i"_s, u"t = s"_s, u"stop"_s});
  for (int k = 0; k < 4; ++k) A_StepExecute(RunInitiator::Step);
  ASSERT_EQ(Engine().BlockDepth, 1);
  const int paused = Engine().CurrentLine;
  ASSERT_EQ(ReplaceScriptText({u"s = 0"_s, u"for i = 1, 3"_s, u"  s = s + i"_s, u"t = s"_s, u"stop"_s}),
            PausedRunAfterEdit::Kept);
  EXPECT_EQ(Engine().CurrentLine, paused - 1);
  A_Continue_runExecute();
  EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
  EXPECT_EQ(Value(u"t"_s), u"6"_s);
}

}  // namespace
