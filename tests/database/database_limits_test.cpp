// The database functions against a hostile side: a server that accepts and never answers, results
// larger than the memory bound, texts that are not one statement, and long statements stopped by
// Ctrl+C in console mode (build/tressaly --console as a child process), on SQLite and on a private
// PostgreSQL server.
#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>

#include "../functions/function_fixture.h"
#include "engine/message_numbers.h"
#include "engine/program_folder.h"
#include "postgres_server.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

QString PostgresConnection(const PostgresServer& server) {
  return u"Host=127.0.0.1;Port=%1;Database=postgres;User Id=%2;Password=x"_s.arg(server.port()).arg(server.user());
}

// Rows without end: a counter that never stops, and every pair of its values.
const QString kEndlessCount =
    u"with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"_s;
const QString kSqliteCrossJoin =
    u"with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000) select a.x, b.x from c a, c b"_s;
const QString kPostgresCrossJoin = u"select a, b from generate_series(1, 1000000) a, generate_series(1, 1000000) b"_s;

class DatabaseLimitsTest : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
    sqliteFile = QDir(ProgramFolder()).filePath(u"limits.db"_s);
    WriteFile(sqliteFile, {});
  }
  void TearDown() override {
    Run({u"DB_Disconnect()"_s});
    QFile::remove(ProgramSettingsFile());
    FunctionTest::TearDown();
  }
  static QString ProgramSettingsFile() { return QDir(ProgramFolder()).filePath(u"tressaly.ini"_s); }
  static void WriteSettings(const QByteArray& database) {
    WriteFile(ProgramSettingsFile(), "[Database]\r\n" + database + "\r\n");
  }

  // A query past the memory bound ends with the message naming the setting, and the connection
  // answers the next query at once (the server stopped sending).
  void ExpectBoundStopsQuery(const QString& connect, const QString& crossJoin) {
    WriteSettings("MaxResultMB=1");
    ASSERT_EQ(Run({u"ok = "_s + connect}), QString());
    const QString error = Run({u"rows = DB_GetData('"_s + crossJoin + u"')"_s});
    EXPECT_TRUE(error.contains(u"MaxResultMB"_s)) << error.toStdString();
    EXPECT_EQ(Run({u"n = DB_GetData('select 7')"_s}), QString());
    EXPECT_EQ(FirstElement(u"n"_s), u"7"_s);
  }

  void ExpectNoStatementRefused() {
    for (const QString& empty : {u""_s, u"  "_s, u";"_s, u"/* nothing */"_s, u"-- nothing"_s}) {
      const QString error = Run({u"x = DB_ExecSQL('"_s + empty + u"')"_s});
      EXPECT_TRUE(error.contains(u"holds no statement"_s)) << empty.toStdString() << ": " << error.toStdString();
    }
  }
  static QString FirstElement(const QString& array) {
    const int index = FindArray(array);
    return index > 0 && !Engine().Array(index).P->strings.empty() ? Engine().Array(index).P->strings[0] : QString();
  }

  QString sqliteFile;
};

TEST_F(DatabaseLimitsTest, ConnectTimeOutAgainstServerThatNeverAnswers) {
  QTcpServer silent;  // the system accepts its connections; nobody answers them
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  WriteSettings("ConnectTimeout=1");
  const QString error = Run({u"ok = DB_Connect('Host=127.0.0.1;Port=%1;Database=x;User Id=a;Password=b', False)"_s.arg(
      silent.serverPort())});
  EXPECT_TRUE(error.startsWith(MessageText(msg::kDatabaseConnectionFailed) + u'\r')) << error.toStdString();
  EXPECT_TRUE(error.contains(u"ConnectTimeout"_s)) << error.toStdString();
  EXPECT_EQ(Run({u"x = DB_GetData('select 1')"_s}), ErrorAt(0, msg::kNoDatabaseConnection));
}

TEST_F(DatabaseLimitsTest, ResultPastMemoryBoundOnSqlite) {
  ExpectBoundStopsQuery(u"DB_Connect('Data Source="_s + sqliteFile + u"', False)"_s, kSqliteCrossJoin);
}

TEST_F(DatabaseLimitsTest, ResultPastMemoryBoundOnPostgres) {
  PostgresServer server;
  if (!server.Start()) GTEST_FAIL() << server.failure().toStdString();
  ExpectBoundStopsQuery(u"DB_Connect('"_s + PostgresConnection(server) + u"', False)"_s, kPostgresCrossJoin);
}

// Texts that are not one statement get a message that says so, not the library's "not an error"
// or nothing at all.
TEST_F(DatabaseLimitsTest, TextsThatAreNotOneStatement) {
  ASSERT_EQ(Run({u"ok = DB_Connect('Data Source="_s + sqliteFile + u"', False)"_s,
                 u"x = DB_ExecSQL('create table t (n integer)')"_s}),
            QString());
  const QString several = Run({u"x = DB_ExecSQL('insert into t values (1); drop table t')"_s});
  EXPECT_TRUE(several.contains(u"one SQL statement per call"_s)) << several.toStdString();
  EXPECT_EQ(Run({u"n = DB_GetData('select count(*) from t')"_s}), QString()) << "the table is still there";
  EXPECT_EQ(FirstElement(u"n"_s), u"0"_s) << "nothing of the text ran";
  ExpectNoStatementRefused();
}

TEST_F(DatabaseLimitsTest, TextsWithoutStatementOnPostgres) {
  PostgresServer server;
  if (!server.Start()) GTEST_FAIL() << server.failure().toStdString();
  ASSERT_EQ(Run({u"ok = DB_Connect('"_s + PostgresConnection(server) + u"', False)"_s}), QString());
  ExpectNoStatementRefused();
}

// Console mode: Ctrl+C while a statement that never ends runs. The program cancels the statement
// (the run's error names the Pause key and nothing says the database went on) and exits with 130.
class ConsoleInterrupt : public ::testing::Test {
 protected:
  // Starts the program on `script` and waits until `running` says the statement runs.
  void Start(const QString& script, const std::function<bool()>& running) {
    QFile file(home.filePath(u"endless.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TRESSALY_HOME"_s, home.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TRESSALY_PROGRAM), {u"--console"_s, file.fileName()});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!running() && waited.elapsed() < 30000) QThread::msleep(50);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
  }
  void InterruptAndExpectStop() {
    ASSERT_GT(program.processId(), 0);  // never kill(0): that would reach the whole process group
    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(15000)) << "the run did not stop after Ctrl+C";
    const QString error = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 130) << error.toStdString();
    EXPECT_TRUE(error.contains(u"interrupted by the Pause key"_s)) << error.toStdString();
    EXPECT_FALSE(error.contains(u"did not stop"_s)) << error.toStdString();
  }
  ~ConsoleInterrupt() override {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
  }

  QTemporaryDir home;
  QProcess program;
};

TEST_F(ConsoleInterrupt, EndlessQueryOnSqlite) {
  WriteFile(home.filePath(u"endless.db"_s), {});
  Start(u"ok = DB_Connect('Data Source=endless.db', False)\nn = DB_GetData('%1')\n"_s.arg(kEndlessCount), [] {
    QThread::msleep(500);  // SQLite shows no one else what it runs: a moment for the statement to begin
    return true;
  });
  InterruptAndExpectStop();
}

TEST_F(ConsoleInterrupt, EndlessQueryOnPostgres) {
  PostgresServer server;
  if (!server.Start()) GTEST_FAIL() << server.failure().toStdString();
  // The server's own view of the statement: running, then no longer running once Ctrl+C came
  // (the end of the program alone would not stop it: the server notices a client gone only
  // when it has rows to send).
  QSqlDatabase observer = QSqlDatabase::addDatabase(u"QPSQL"_s, u"observer"_s);
  observer.setHostName(u"127.0.0.1"_s);
  observer.setPort(server.port());
  observer.setDatabaseName(u"postgres"_s);
  observer.setUserName(server.user());
  ASSERT_TRUE(observer.open());
  const auto statementRuns = [&] {
    QSqlQuery query(u"select count(*) from pg_stat_activity where state = 'active' and query like 'with recursive%'"_s,
                    observer);
    return query.next() && query.value(0).toInt() > 0;
  };
  Start(u"ok = DB_Connect('%1', False)\nn = DB_ExecSQL('%2')\n"_s.arg(PostgresConnection(server), kEndlessCount),
        statementRuns);
  ASSERT_TRUE(statementRuns());
  InterruptAndExpectStop();
  QElapsedTimer waited;
  waited.start();
  while (statementRuns() && waited.elapsed() < 10000) QThread::msleep(50);
  EXPECT_FALSE(statementRuns()) << "the server still runs the statement";
  observer.close();
  observer = QSqlDatabase();
  QSqlDatabase::removeDatabase(u"observer"_s);
}

}  // namespace
