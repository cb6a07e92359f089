// What the FTP functions give back when the server refuses a request, against a real server
// (pyftpdlib run by /usr/bin/python3 on a free loopback port): false, with the failure shown
// and the run paused. In a running script the paused line is abandoned, so the result is seen
// here, through the unit's dispatcher.
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "../functions/function_fixture.h"
#include "engine/engine_state.h"
#include "engine/function_units.h"
#include "net/net_units.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FtpFailureTest : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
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
    Call(u"FTP_Disconnect"_s, {});
    server_.kill();
    server_.waitForFinished();
    FunctionTest::TearDown();
  }

  bool Listening() {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port_);
    return socket.waitForConnected(200);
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
  // The call gave false, showed a box beginning with `shown` and paused the run.
  void ExpectRefused(const QString& name, const QStringList& texts, const QString& shown) {
    host.messages.clear();
    const TWordStatus result = Call(name, texts);
    EXPECT_EQ(result.kind, wkBool) << name.toStdString();
    EXPECT_FALSE(result.bool_val) << name.toStdString();
    ASSERT_EQ(host.messages.size(), 1) << name.toStdString();
    EXPECT_TRUE(host.messages[0].startsWith(shown)) << host.messages[0].toStdString();
    EXPECT_EQ(Engine().RunMode, rmIdle) << name.toStdString();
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

}  // namespace
