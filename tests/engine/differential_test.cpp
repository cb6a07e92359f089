// Every script is run three ways from a fresh engine: with Start, stepped line by line, and with
// Start halted at a breakpoint inside every script-function call and continued. The runs must
// leave the same views (global and local variables, arrays), the same boxes, the same picture,
// the marker on the same line and the same count of executed lines. The scripts: the examples
// that need no dialog, board, office or server, the tutorials' examples, the benchmark programs
// at small sizes, the fuzz seeds and a few hundred generated ones.
//
// Stepping enters the body of every script function a line calls, and the calling line runs
// again after the RETURN to take the value, with what it read before the call; the line is
// counted once it completes, so the counts agree. Otherwise the runs differ only in what the
// user watches while they go (marks, status panels).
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

struct Runs {
  RunRecord started, stepped, halted;
};

// The runs with what may differ between them left out: the clock's values.
Runs RunEveryWay(const QString& text) {
  Runs runs{RunStarted(text), RunStepped(text), RunHalted(text)};
  for (RunRecord* r : {&runs.started, &runs.stepped, &runs.halted}) r->views.removeIf(ReadsTheClock);
  return runs;
}

// Runs the script every way; on a difference, says which script (its source and seed), shows
// it with line numbers and where the records part. Returns the record of Start.
RunRecord ExpectSameRuns(const QString& source, const QString& text) {
  const Runs runs = RunEveryWay(text);
  EXPECT_TRUE(runs.started.ended && runs.stepped.ended && runs.halted.ended) << source.toStdString() << " did not end";
  // Compared as texts, so that a failure shows where the records part.
  EXPECT_EQ(runs.started.Describe().toStdString(), runs.stepped.Describe().toStdString())
      << "Start (first) and Step (second) differ on " << source.toStdString() << ":\n"
      << Numbered(text).toStdString();
  EXPECT_EQ(runs.started.Describe().toStdString(), runs.halted.Describe().toStdString())
      << "Start (first) and Start halted in every call, continued (second) differ on " << source.toStdString()
      << ":\n" << Numbered(text).toStdString();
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

// The fuzz targets' seed scripts: calls, recursion, arrays, powers, compiled bodies.
TEST_F(EngineDifferential, FuzzSeedScripts) {
  const QStringList names = QDir(QStringLiteral(TRESSALY_SOURCE_DIR "/tests/fuzz/seeds")).entryList({u"*.txt"_s});
  EXPECT_GE(names.size(), 5);
  for (const QString& name : names) ExpectSameRuns(u"tests/fuzz/seeds/"_s + name, ReadSource(u"tests/fuzz/seeds/"_s + name));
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

TEST_F(EngineDifferential, GeneratedScripts) {
  int failed = 0, planted = 0, plantedAndFailed = 0, pictures = 0, tryCalls = 0;
  static const QRegularExpression tryCall(u"^ *try .*Fn\\d+\\("_s, QRegularExpression::MultilineOption);
  long long lines = 0;
  for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kGeneratedScripts; ++seed) {
    const GeneratedScript script = GenerateScript(seed);
    const QString source = u"generated script, seed %1"_s.arg(seed);
    const RunRecord r = ExpectSameRuns(source, script.text);
    failed += !r.errors.isEmpty();
    planted += script.faultPlanted;
    plantedAndFailed += script.faultPlanted && !r.errors.isEmpty();
    lines += std::max(0LL, r.lines);
    pictures += !r.picture.isEmpty();
    tryCalls += script.text.contains(tryCall);
  }
  // The generator is worth its runs only when most scripts run far and faults do stop some.
  EXPECT_LT(failed - plantedAndFailed, kGeneratedScripts / 20) << "scripts failing without a planted fault";
  EXPECT_GT(plantedAndFailed, planted / 2) << plantedAndFailed << " of " << planted << " planted faults fired";
  EXPECT_GT(lines, 50LL * kGeneratedScripts) << "the scripts run too few lines";
  EXPECT_GT(pictures, kGeneratedScripts / 5) << "too few scripts draw";
  EXPECT_GT(tryCalls, kGeneratedScripts / 10) << "too few scripts call a script function on a TRY line";
  std::printf("%d generated scripts: %d ended with an error, %d of them with a planted fault; %d drew;"
              " %d call a function on a TRY line; %lld lines each way\n",
              kGeneratedScripts, failed, plantedAndFailed, pictures, tryCalls, lines);
}

// A TRY line waits for the script function it steps into as any line does: it assigns when it
// runs again after the RETURN, and Error tells how the whole line went. A body's own TRY lines
// write Error while the calling line waits, and the calling line keeps what they wrote.
TEST_F(EngineDifferential, TryLinesThatCallScriptFunctions) {
  const QString functions =
      u"\nstop\nfunction F(_a)\n  return _a + 1\nfunction G(_a)\n  try _c = _a / 0\n  return 2"
      u"\nfunction Broken(_a)\n  _b = _a / nothing\n  return _b"_s;
  const struct {
    const char* main;
    const char* v;       // the value of v, as the view shows it
    int failedLine;      // the line a division by zero under TRY failed on; -1: Error stays empty
    bool stops = false;  // with an error box, inside the body
  } cases[] = {
      {"v = 0\ntry v = F(1)\nw = v", "2", -1},
      {"try v = F(1)\nw = v", "2", -1},  // v is new: created on the line's last pass, at level 0
      {"try v = F(1) + F(2) * 10\nw = v", "32", -1},
      {"try v = F(1) / 0\nw = v", "0", 0},
      {"try v = G(1)\nw = v", "2", 6},
      {"try v = G(1) / 0\nw = v", "0", 0},
      {"v = 5\ntry v = Broken(1)\nw = v", "5", -1, true},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.main) + functions;
    const RunRecord r = ExpectSameRuns(text, text);
    EXPECT_EQ(ViewValue(r, u"v"_s).toStdString(), c.v) << c.main;
    EXPECT_EQ(r.errors.size(), c.stops ? 1 : 0) << c.main;
    const QString error = c.failedLine < 0 ? QString()
                                           : u"Devision by zero.\r\r"_s + MessageText(2, {c.failedLine}) +
                                               u" Line="_s + QString::number(c.failedLine);
    EXPECT_EQ(ViewValue(r, u"Error"_s).toStdString(), (u"●"_s + error + u"●"_s).toStdString()) << c.main;
  }
}

// A line that waits for a script function it steps into runs again after the RETURN, yet sees
// what it read before the call: a global or an element the body changes keeps the value the
// line read first, as in a run that never stops, also when the call stands in a built-in's
// arguments.
TEST_F(EngineDifferential, AWaitingLineSeesWhatItReadBeforeTheCall) {
  for (const QString& line : {u"x = g + F()"_s, u"x = F() + g"_s, u"x = F() + A[1]"_s, u"x = A[g] + F()"_s,
                            u"x = g + pow(F(), 1)"_s}) {
    const QString text = u"g = 1\narray A[2] float = (1, 1)\n"_s + line +
                         u"\ny = g + A[1]\nstop\nfunction F()\n  g = 10\n  A[1] = 10\n  return 0"_s;
    const RunRecord r = ExpectSameRuns(text, text);
    EXPECT_TRUE(r.errors.isEmpty()) << line.toStdString();
    EXPECT_EQ(ViewValue(r, u"x"_s), u"1"_s) << line.toStdString();
    EXPECT_EQ(ViewValue(r, u"y"_s), u"20"_s) << line.toStdString();
  }
}

// A line that calls a script function counts once it is complete, also when stepped: one that
// fails after its call returned is not counted either way.
TEST_F(EngineDifferential, ALineThatFailsAfterItsCallIsNotCounted) {
  const QString script = u"x = F(3) / 0\nstop\nfunction F(_a)\n  return _a"_s;
  const RunRecord r = ExpectSameRuns(script, script);
  EXPECT_EQ(r.errors.size(), 1);
  EXPECT_EQ(r.lines, 1);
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


