// The client against HTTP servers of the test's own on loopback: a server that answers in the
// legacy protocol's shapes, one that never answers (the time-out and the Pause key), and hostile
// ones: a reply that never ends, redirects to another address.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

#include "engine/run_host.h"
#include "net/webdriver_client.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Answer = std::function<QByteArray(const QByteArray& firstLine, const QByteArray& body)>;
using Respond = std::function<void(QTcpSocket*, const QByteArray& firstLine, const QByteArray& body)>;

// Each request's reply with what `answer` gives for its first line ("POST /path HTTP/1.1"),
// always with HTTP 200 as legacy servers do; an empty answer leaves the request unanswered.
Respond WithJson(Answer answer) {
  return [answer](QTcpSocket* socket, const QByteArray& firstLine, const QByteArray& body) {
    const QByteArray reply = answer(firstLine, body);
    if (reply.isEmpty()) return;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
  };
}

// Reads each request and leaves its reply to `respond`; listens on `address`.
class LoopbackServer {
 public:
  explicit LoopbackServer(Answer answer) : LoopbackServer(WithJson(std::move(answer))) {}
  explicit LoopbackServer(Respond respond, const QString& address = u"127.0.0.1"_s) : respond_(std::move(respond)) {
    EXPECT_TRUE(server_.listen(QHostAddress(address)));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      QTcpSocket* socket = server_.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { Serve(socket); });
    });
  }
  QString SessionUrl() const {
    return u"http://%1:%2/wd/hub/session/s1"_s.arg(server_.serverAddress().toString()).arg(server_.serverPort());
  }
  QList<QByteArray> requests;

 private:
  void Serve(QTcpSocket* socket) {
    buffer_ += socket->readAll();
    const qsizetype headerEnd = buffer_.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QByteArray header = buffer_.left(headerEnd);
    const qsizetype lengthAt = header.toLower().indexOf("content-length:");
    const int length = lengthAt < 0 ? 0 : header.mid(lengthAt + 15, header.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toInt();
    if (buffer_.size() < headerEnd + 4 + length) return;
    const QByteArray firstLine = header.left(header.indexOf("\r\n"));
    const QByteArray body = buffer_.mid(headerEnd + 4, length);
    buffer_.clear();
    requests.append(firstLine + ' ' + body);
    respond_(socket, firstLine, body);
  }
  Respond respond_;
  QTcpServer server_;
  QByteArray buffer_;
};

QByteArray LegacyServerAnswer(const QByteArray& firstLine, const QByteArray& body) {
  if (firstLine.contains("/element") && body.contains("missing"))
    return R"({"sessionId":"s1","status":7,"value":{"message":"Unable to locate element: //missing"}})";
  if (firstLine.contains("/element")) return R"({"sessionId":"s1","status":0,"value":{"ELEMENT":"0.5-1"}})";
  if (firstLine.contains("/execute") && body.contains("data-__element_id"))
    return R"({"sessionId":"s1","status":0,"value":"0.5-1"})";
  if (firstLine.contains("/execute")) return R"({"sessionId":"s1","status":0,"value":"/html[1]/body[1]/p[1]"})";
  return R"({"status":9,"value":{"message":"unknown"}})";
}

TEST(LegacyServer, ElementsScriptsAndErrorsInTheLegacyShape) {
  LoopbackServer server(LegacyServerAnswer);
  WebDriverClient client(server.SessionUrl());
  EXPECT_EQ(client.FindElement(u"//p[@class=\"note\"]"_s, true), u"0.5-1"_s);
  ASSERT_EQ(server.requests.size(), 2);
  EXPECT_EQ(server.requests[0], "POST /wd/hub/session/s1/element HTTP/1.1 "
                                R"({"using": "xpath", "value": "//p[@class=\"note\"]"})");
  // The legacy server knows /execute: no second path is tried.
  EXPECT_TRUE(server.requests[1].startsWith("POST /wd/hub/session/s1/execute HTTP/1.1 {\"script\": \""));
  EXPECT_TRUE(server.requests[1].endsWith(R"(; return getDocumentTree();", "args": [{ "ELEMENT": "0.5-1"}, "0.5-1"]})"));

  EXPECT_EQ(client.XPathOfElement(u"0.5-1"_s), u"/html[1]/body[1]/p[1]"_s);
  EXPECT_TRUE(server.requests[2].contains(R"("value": "//*[@data-__element_id='0.5-1']")"));
  EXPECT_TRUE(server.requests[3].endsWith(R"("args": [{ "ELEMENT": "0.5-1"}]})"));

  EXPECT_EQ(client.FindElement(u"//missing"_s, true), QString());
  EXPECT_EQ(client.lastError(), u"Selenium abnormal response:\r\rUnable to locate element: //missing"_s);
  EXPECT_EQ(server.requests.size(), 5);  // nothing marked
}

class PausingHost : public RunHost {
 public:
  bool PauseRequested() override { return clock.isValid() && clock.elapsed() > 300; }
  QElapsedTimer clock;
};

TEST(SilentServer, TimeOutAndPauseKeyEndTheWait) {
  LoopbackServer server([](const QByteArray&, const QByteArray&) { return QByteArray(); });
  WebDriverClient client(server.SessionUrl());
  client.setTimeout(700);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(client.FindElement(u"//p"_s, false), QString());
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(client.lastError().contains(u"did not answer in time"_s)) << client.lastError().toStdString();

  PausingHost host;
  SetRunHost(&host);
  client.setTimeout(60000);
  host.clock.start();
  clock.restart();
  EXPECT_EQ(client.FindElement(u"//p"_s, false), QString());
  SetRunHost(nullptr);
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(client.lastError().contains(u"interrupted"_s)) << client.lastError().toStdString();
}

// A reply in chunks of 1 MB that goes on while the client reads, up to twice the client's bound
// (a client without one would end with the whole of it).
TEST(HostileServer, EndlessReplyIsCutOffAtTheBound) {
  constexpr qint64 kGiveUpBytes = 2 * kMaxWebDriverReplyBytes;
  qint64 sent = 0;
  LoopbackServer server([&sent](QTcpSocket* socket, const QByteArray&, const QByteArray&) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
    const QByteArray chunk = QByteArray::number(1 << 20, 16) + "\r\n" + QByteArray(1 << 20, 'x') + "\r\n";
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk, &sent] {
      if (socket->bytesToWrite() > 4 * chunk.size() || sent > kGiveUpBytes) return;
      sent += chunk.size();
      socket->write(sent > kGiveUpBytes ? QByteArray("0\r\n\r\n") : chunk);
    });
    socket->write(R"(1a)" "\r\n" R"({"status":0,"value":"xxxx)" "\r\n");
  });
  WebDriverClient client(server.SessionUrl());
  EXPECT_EQ(client.FindElement(u"//p"_s, false), QString());
  EXPECT_TRUE(client.lastError().contains(u"larger than 128 MB"_s)) << client.lastError().toStdString();
  EXPECT_LT(sent, kGiveUpBytes);
}

// A redirect within the address the client was given is followed; one to another address is
// not, and that server never hears from the client.
TEST(HostileServer, RedirectsStayAtTheGivenAddress) {
  LoopbackServer elsewhere(WithJson(LegacyServerAnswer), u"127.0.0.2"_s);
  const QByteArray elsewhereUrl = elsewhere.SessionUrl().toUtf8();
  LoopbackServer server([&elsewhereUrl](QTcpSocket* socket, const QByteArray& firstLine, const QByteArray& body) {
    const auto redirect = [socket](const QByteArray& location) {
      socket->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
    };
    if (firstLine.contains("/element ")) return redirect(body.contains("away") ? elsewhereUrl + "/element" : "element2");
    WithJson(LegacyServerAnswer)(socket, firstLine, body);
  });
  WebDriverClient client(server.SessionUrl());
  EXPECT_EQ(client.FindElement(u"//p"_s, false), u"0.5-1"_s) << client.lastError().toStdString();
  EXPECT_EQ(client.FindElement(u"//away"_s, false), QString());
  EXPECT_TRUE(client.lastError().contains(u"sent the request on to "_s + elsewhere.SessionUrl())) << client.lastError().toStdString();
  EXPECT_TRUE(elsewhere.requests.isEmpty());
}

}  // namespace
