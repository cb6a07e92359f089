// What the FTP functions give back when the server refuses a request, against a real server
// (pyftpdlib run by /usr/bin/python3 on a free loopback port): false, with the failure shown
// and the run paused; and what a listing cut short by its bound gives, against a server of the
// tests' own that lists without end (hostile_ftp.py). In a running script the paused line is
// abandoned, so the result is seen here, through the unit's dispatcher.
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "../functions/function_fixture.h"
#include "engine/engine_state.h"
#include "engine/function_units.h"
#include "engine/program_folder.h"
#include "ide/settings_file.h"
#include "net/net_units.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Calls the FTP functions as a running line calls them.
class FtpCallTest : public FunctionTest {
 protected:
  void TearDown() override {
    Call(u"FTP_Disconnect"_s, {});
    FunctionTest::TearDown();
  }

  // The function's result word, called as a running line calls it.
  TWordStatus Call(const QString& name, const QStringList& texts) {
    TWordArray args;
    for (const QString& text : texts) args.append(TWordStatus{text, wkString});
    TWordStatus result;
    Engine().RunMode = rmRunning;
    FtpUnit().Dispatch(name, args, result);
    return result;
  }
  // The call showed one box beginning with `shown` and paused the run; its result word.
  TWordStatus CallPaused(const QString& name, const QStringList& texts, const QString& shown) {
    host.messages.clear();
    const TWordStatus result = Call(name, texts);
    EXPECT_EQ(host.messages.size(), 1) << name.toStdString();
    if (!host.messages.isEmpty()) EXPECT_TRUE(host.messages[0].startsWith(shown)) << host.messages[0].toStdString();
    EXPECT_EQ(Engine().RunMode, rmIdle) << name.toStdString();
    return result;
  }
};

class FtpFailureTest : public FtpCallTest {
 protected:
  void SetUp() override {
    FtpCallTest::SetUp();
    ASSERT_TRUE(root_.isValid());
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    port_ = probe.serverPort();
    probe.close();
    server_.start(u"/usr/bin/python3"_s, {u"-m"_s, u"pyftpdlib"_s, u"-i"_s, u"127.0.0.1"_s, u"-p"_s,
                                           QString::number(port_), u"-w"_s, u"-d"_s, root_.path()});
    ASSERT_TRUE(server_.waitForStarted());
    for (int round = 0; round < 200 && !Listening(); ++round) QThread::msleep(50);
    ASSERT_TRUE(Listening());
  }
  void TearDown() override {
    FtpCallTest::TearDown();
    server_.kill();
    server_.waitForFinished();
  }

  bool Listening() {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port_);
    return socket.waitForConnected(200);
  }
  // The call gave false, showed a box beginning with `shown` and paused the run.
  void ExpectRefused(const QString& name, const QStringList& texts, const QString& shown) {
    const TWordStatus result = CallPaused(name, texts, shown);
    EXPECT_EQ(result.kind, wkBool) << name.toStdString();
    EXPECT_FALSE(result.bool_val) << name.toStdString();
  }

  QTemporaryDir root_;
  QProcess server_;
  quint16 port_ = 0;
};

TEST_F(FtpFailureTest, RefusedRequestsGiveFalse) {
  ASSERT_TRUE(Call(u"FTP_Connect"_s, {u"127.0.0.1:%1"_s.arg(port_), u"anonymous"_s, u"x"_s}).bool_val);
  const QString local = root_.filePath(u"local.txt"_s);
  QFile file(local);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("data\n");
  file.close();

  const TWordStatus sent = Call(u"FTP_Put_File"_s, {local, u"up.txt"_s});
  EXPECT_TRUE(sent.kind == wkBool && sent.bool_val);  // what works still gives true

  ExpectRefused(u"FTP_Get_File"_s, {u"none.txt"_s, root_.filePath(u"copy.txt"_s)}, u"Error downloading file : "_s);
  ExpectRefused(u"FTP_Put_File"_s, {local, u"nowhere/up.txt"_s}, u"Error uploading file : "_s);
  ExpectRefused(u"FTP_ChangeDir"_s, {u"nowhere"_s}, QString());
  ExpectRefused(u"FTP_MakeDir"_s, {u"up.txt"_s}, QString());  // a file of that name is in the way
}

// A listing longer than MaxListingBytes (64 KB here) from a server that lists without end: the
// names read before the bound, each whole (a line cut off by the bound is not a name).
class ListingBoundTest : public FtpCallTest {
 protected:
  void SetUp() override {
    FtpCallTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    savedHome_ = qgetenv("TRESSALY_HOME");
    qputenv("TRESSALY_HOME", home_.path().toUtf8());
    ResetProgramFolderForTests();
    QFile settings(ProgramSettingsPath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[FTP]\r\nMaxListingBytes=65536\r\n");
    settings.close();
    server_.start(u"/usr/bin/python3"_s, {QStringLiteral(TRESSALY_HOSTILE_FTP), u"endless listing"_s});
    ASSERT_TRUE(server_.waitForReadyRead(10000));
    host_ = QString::fromUtf8(server_.readLine()).trimmed();  // "127.0.0.1:port"
  }
  void TearDown() override {
    FtpCallTest::TearDown();
    server_.closeWriteChannel();  // the server ends with its input
    if (!server_.waitForFinished(5000)) server_.kill();
    if (savedHome_.isEmpty())
      qunsetenv("TRESSALY_HOME");
    else
      qputenv("TRESSALY_HOME", savedHome_);
    ResetProgramFolderForTests();
  }

  QTemporaryDir home_;
  QByteArray savedHome_;
  QProcess server_;
  QString host_;
};

TEST_F(ListingBoundTest, NamesBeforeTheBoundAreWhole) {
  ASSERT_TRUE(Call(u"FTP_Connect"_s, {host_, u"tester"_s, u"secret"_s}).bool_val);
  const TWordStatus listed = CallPaused(u"FTP_File_List"_s, {}, u"The listing is longer than 65536 bytes"_s);
  EXPECT_EQ(listed.kind, wkString);
  const QStringList names = listed.str.split(u"\r\n"_s);
  ASSERT_GT(names.size(), 1000);  // most of 64 KB of lines of 34 bytes
  EXPECT_EQ(names.last(), QString());  // the text ends with a whole line
  static const QRegularExpression kListedName(u"^file\\d{8}\\.txt$"_s);
  for (qsizetype i = 0; i + 1 < names.size(); ++i)
    ASSERT_TRUE(kListedName.match(names[i]).hasMatch()) << names[i].toStdString();
}

}  // namespace
