// Every script is run twice from a fresh engine, once with Start and once stepped line by line,
// and the two runs must leave the same views (global and local variables, arrays), the same
// boxes, the same picture, the marker on the same line and (unless an error stopped them) the
// same count of executed lines. The scripts: the examples that need no dialog, board, office or
// server, the tutorials' examples, the benchmark programs at small sizes, and a few hundred
// generated ones.
//
// Stepping enters the body of every script function a line calls, and the calling line runs
// again after the RETURN to take the value; the line is counted once either way, so the counts
// agree. Otherwise the runs differ only in what the user watches while they go (marks, status
// panels), and where KnownDifferences says.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "app/unit_list.h"
#include "differential_runner.h"
#include "script_generator.h"
#include "script_runner.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString ReadSource(const QString& relativePath) {
  QFile file(QStringLiteral(TRESSALY_SOURCE_DIR "/") + relativePath);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
  return QString::fromUtf8(file.readAll());
}

QString Numbered(const QString& text) {
  QString out;
  const QStringList lines = text.split(u'\n');
  for (int i = 0; i < lines.size(); ++i) out += u"%1  %2\n"_s.arg(i, 3).arg(lines[i]);
  return out;
}

// A view row whose value is the clock's, left out of the comparison: the two runs read the
// clock at different moments.
bool ReadsTheClock(const QString& row) { return row.section(u'\t', 0, 0).remove(u'*') == u"today"_s; }

struct TwoRuns {
  RunRecord started, stepped;
};

// The runs with what may differ between them left out: the clock's values, and the count of
// executed lines of a run stopped by an error. Step counts a line that calls a script function
// when it enters the body, Start once the line is complete: a line that fails after its call
// returned ("x = F(3) / 0") is counted by Step alone.
TwoRuns RunBothWays(const QString& text) {
  TwoRuns runs{RunStarted(text), RunStepped(text)};
  for (RunRecord* r : {&runs.started, &runs.stepped}) {
    r->views.removeIf(ReadsTheClock);
    if (!r->errors.isEmpty()) r->lines = -1;
  }
  return runs;
}

// Runs the script both ways; on a difference, says which script (its source and seed), shows
// it with line numbers and where the two records part. Returns the record of Start.
RunRecord ExpectSameRuns(const QString& source, const QString& text) {
  const TwoRuns runs = RunBothWays(text);
  EXPECT_TRUE(runs.started.ended && runs.stepped.ended) << source.toStdString() << " did not end";
  // Compared as texts, so that a failure shows where the records part.
  EXPECT_EQ(runs.started.Describe().toStdString(), runs.stepped.Describe().toStdString())
      << "Start (first) and Step (second) differ on " << source.toStdString() << ":\n"
      << Numbered(text).toStdString();
  return runs.started;
}

// The value cell of a variable in a record's views ("" when it has none).
QString ViewValue(const RunRecord& r, const QString& name) {
  for (const QString& row : r.views)
    if (row.section(u'\t', 0, 0).remove(u'*') == name) return row.section(u'\t', 1).trimmed();
  return {};
}

class EngineDifferential : public ::testing::Test {
 protected:
  void SetUp() override { RegisterUnits(); }
};

TEST_F(EngineDifferential, ExampleScripts) {
  // The rest of the examples open dialogs, talk to a board or a database. The graphics example
  // paints on console mode's surface, and both runs must leave the same picture.
  for (const char* name : {"loops", "arrays", "functions", "texts", "error", "AutoStart", "graphics"}) {
    const QString path = u"examples/%1.txt"_s.arg(QString::fromLatin1(name));
    const RunRecord r = ExpectSameRuns(path, ReadSource(path));
    EXPECT_EQ(r.errors.size(), QString::fromLatin1(name) == u"error"_s ? 1 : 0) << name;
    EXPECT_EQ(r.picture.isEmpty(), QString::fromLatin1(name) != u"graphics"_s) << name;
  }
}

// The example parts of the English tutorials, those that stand alone: the include topic's
// need files beside them.
TEST_F(EngineDifferential, TutorialExamples) {
  const QJsonArray topics =
      QJsonDocument::fromJson(ReadSource(u"resources/help/tutorials.json"_s).toUtf8()).object()[u"topics"_s].toArray();
  int examples = 0;
  for (const QJsonValue& topic : topics) {
    const QString key = topic[u"key"_s].toString();
    if (key == u"Include"_s) continue;
    // An example is the text after a "<fnt3>" marker, up to the next marker.
    const QString page = topic[u"en"_s].toString();
    static const QRegularExpression marker(u"<fnt(\\d)>"_s);
    for (auto it = marker.globalMatch(page); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (m.captured(1) != u"3"_s) continue;
      const qsizetype end = page.indexOf(marker, m.capturedEnd());
      const QString text = page.mid(m.capturedEnd(), end < 0 ? -1 : end - m.capturedEnd()).replace(u"~~eol~~"_s, u"\n"_s);
      const RunRecord r = ExpectSameRuns(u"tutorial "_s + key, text);
      EXPECT_TRUE(r.errors.isEmpty()) << key.toStdString();
      ++examples;
    }
  }
  EXPECT_GE(examples, 20);
}

TEST_F(EngineDifferential, BenchmarkPrograms) {
  const QStringList names = QDir(QStringLiteral(TRESSALY_SOURCE_DIR "/bench/suite")).entryList({u"*.txt"_s});
  EXPECT_GE(names.size(), 7);
  for (const QString& name : names) {
    const QString text = ReadSource(u"bench/suite/"_s + name).replace(u"@N@"_s, u"12"_s);
    EXPECT_TRUE(ExpectSameRuns(u"bench/suite/"_s + name, text).errors.isEmpty()) << name.toStdString();
  }
}

// The seeds are fixed: a failure names its seed, and GenerateScript(seed) gives the script again.
constexpr std::uint32_t kFirstSeed = 1;
constexpr int kGeneratedScripts = 500;

// Generated scripts that Start and Step run differently today, for the reasons KnownDifferences
// shows on small scripts. They are checked to differ still, so that the list stays true; a change
// of the generator changes the scripts, and the list is made anew from the seeds that fail.
const std::map<std::uint32_t, const char*> kKnownDifferentSeeds = {
    {453, "line 90 compares the result of Fn1 with `text`, which Fn1 changes"},
    {486, "line 10 reads `text` and calls Fn3, which empties it"},
};

TEST_F(EngineDifferential, GeneratedScripts) {
  int failed = 0, planted = 0, plantedAndFailed = 0, pictures = 0;
  long long lines = 0;
  for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kGeneratedScripts; ++seed) {
    const GeneratedScript script = GenerateScript(seed);
    const QString source = u"generated script, seed %1"_s.arg(seed);
    RunRecord r;
    if (const auto known = kKnownDifferentSeeds.find(seed); known != kKnownDifferentSeeds.end()) {
      const TwoRuns runs = RunBothWays(script.text);
      EXPECT_NE(runs.started.Describe(), runs.stepped.Describe())
          << source.toStdString() << " (" << known->second
          << ") now runs the same both ways: take it off kKnownDifferentSeeds";
      r = runs.started;
    } else {
      r = ExpectSameRuns(source, script.text);
    }
    failed += !r.errors.isEmpty();
    planted += script.faultPlanted;
    plantedAndFailed += script.faultPlanted && !r.errors.isEmpty();
    lines += std::max(0LL, r.lines);
    pictures += !r.picture.isEmpty();
  }
  // The generator is worth its runs only when most scripts run far and faults do stop some.
  EXPECT_LT(failed - plantedAndFailed, kGeneratedScripts / 20) << "scripts failing without a planted fault";
  EXPECT_GT(plantedAndFailed, planted / 2) << plantedAndFailed << " of " << planted << " planted faults fired";
  EXPECT_GT(lines, 50LL * kGeneratedScripts) << "the scripts run too few lines";
  EXPECT_GT(pictures, kGeneratedScripts / 5) << "too few scripts draw";
  std::printf("%d generated scripts: %d ended with an error, %d of them with a planted fault; %d drew; %lld lines"
              " each way\n", kGeneratedScripts, failed, plantedAndFailed, pictures, lines);
}

// Start and Step part ways on these today; the rebuilt engine is to settle them (the generator
// writes no TRY line that calls a script function until then). Each case is checked to differ
// still, and how.
TEST_F(EngineDifferential, KnownDifferences) {
  // A TRY line that calls a script function: Step enters the body and the TRY line's
  // assignment is made at once, without a value; the RETURN then ends in a structure error.
  // Start runs the line as one.
  const TwoRuns tryCall = RunBothWays(u"v = 0\ntry v = F(1)\nw = v\nstop\nfunction F(_a)\n  return _a + 1"_s);
  EXPECT_EQ(tryCall.started.errors, QStringList());
  EXPECT_EQ(ViewValue(tryCall.started, u"w"_s), u"2"_s);
  EXPECT_EQ(tryCall.stepped.errors, QStringList{ScriptTest::ErrorAt(5, 69, {u"Script Function"_s})});
  EXPECT_EQ(ViewValue(tryCall.stepped, u"v"_s), u"<>"_s);

  // A line that reads a global which a script function called on the same line changes: Start
  // takes the value the global had before the call, Step the value after it (the calling line
  // runs again after the RETURN).
  // The same with an element of a global array.
  for (const QString& line : {u"x = g + F()"_s, u"x = F() + g"_s, u"x = F() + A[1]"_s}) {
    const TwoRuns sideEffect = RunBothWays(u"g = 1\narray A[1] float = (1)\n"_s + line +
                                           u"\nstop\nfunction F()\n  g = 10\n  A[1] = 10\n  return 0"_s);
    EXPECT_EQ(ViewValue(sideEffect.started, u"x"_s), u"1"_s) << line.toStdString();
    EXPECT_EQ(ViewValue(sideEffect.stepped, u"x"_s), u"10"_s) << line.toStdString();
  }
}

// Not compared (see RunBothWays): a line that fails after the script function it called has
// returned is counted as executed by Step, which counted it on entering the body, and not by Start.
TEST_F(EngineDifferential, LinesCountedDifferAfterAnErrorOnACallingLine) {
  const QString script = u"x = F(3) / 0\nstop\nfunction F(_a)\n  return _a"_s;
  const RunRecord started = RunStarted(script), stepped = RunStepped(script);
  EXPECT_EQ(started.errors, stepped.errors);
  EXPECT_EQ(started.lines, 1);
  EXPECT_EQ(stepped.lines, 2);
}

TEST_F(EngineDifferential, GeneratorIsDeterministic) {
  for (std::uint32_t seed : {1u, 77u, 4000u}) EXPECT_EQ(GenerateScript(seed).text, GenerateScript(seed).text);
  EXPECT_NE(GenerateScript(1).text, GenerateScript(2).text);
}

}  // namespace

// Fonts for the graphics example's texts need a GUI application; a program folder of its own.
int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("TRESSALY_HOME", home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}


