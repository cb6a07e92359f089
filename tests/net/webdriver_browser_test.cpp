// The WebDriver client against a real headless Chromium: chromedriver started on
// 127.0.0.1:4444 (base path /wd/hub) for the whole program, one session on the shipped page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "engine/program_folder.h"
#include "net/webdriver_client.h"
#include "net/webdriver_server.h"
#include "unit_support/child_log.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test's SetUp navigates to this file URL, so every test starts on a freshly loaded copy of
// the page, and changes made by RunPageScript do not carry into later tests.
QString PageUrl() {
  return QUrl::fromLocalFile(QStringLiteral(TRESSALY_TEST_PAGES) + u"/inspector_page.html"_s).toString();
}

// Runs a script of the test's own through the W3C path (for changing the page).
void RunPageScript(WebDriverClient& client, const QString& script) {
  // The body takes the W3C execute/sync shape: the script and an empty argument array. Because
  // this is a helper, a failed ASSERT returns from the helper only and the calling test goes on.
  const QJsonObject body{{u"script"_s, script}, {u"args"_s, QJsonArray()}};
  ASSERT_TRUE(client.Post(u"/execute/sync"_s, QJsonDocument(body).toJson()).success) << client.lastError().toStdString();
}

// All tests share one chromedriver server and one Chrome session, started once for the suite. Each
// test builds its own client on that session's URL.
class BrowserTest : public testing::Test {
 protected:
  // Nothing is asserted here. The outcome is kept in the static strings, and SetUp turns a missing
  // browser into a skip of each test and a failed start into a failure of each test.
  static void SetUpTestSuite() {
    if (QStandardPaths::findExecutable(u"chromedriver"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"chromium"_s).isEmpty()) {
      skipReason_ = "chromium and chromium-driver are not installed (scripts/deps.sh installs them)";
      return;
    }
    QString error;
    if (!EnsureLocalWebDriverServer(&error)) {
      failure_ = error.toStdString();
      return;
    }
    // The browser is started headless and without its sandbox. An empty session id means the start
    // failed, and `error` then holds the server's reason.
    sessionId_ = CreateChromeSession(WebDriverServerUrl(), {u"--headless=new"_s, u"--no-sandbox"_s}, &error);
    if (sessionId_.isEmpty()) failure_ = "no session: " + error.toStdString();
  }
  // The session is deleted before the server is stopped, because the delete request needs the
  // running server.
  static void TearDownTestSuite() {
    if (!sessionId_.isEmpty()) WebDriverClient(SessionUrlOf(sessionId_)).Delete({});
    StopLocalWebDriverServer();
  }
  // The skip is checked before the failure, so a machine without the browser skips the tests
  // instead of failing them.
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(failure_.empty()) << failure_;
    const QJsonObject url{{u"url"_s, PageUrl()}};
    ASSERT_TRUE(client.Post(u"/url"_s, QJsonDocument(url).toJson()).success) << client.lastError().toStdString();
  }

  static inline std::string skipReason_;
  static inline std::string failure_;
  static inline QString sessionId_;
  // This initialiser runs when the fixture object is built, which is after SetUpTestSuite, so
  // `sessionId_` is already filled in. If the start failed, the id is empty, but SetUp stops the
  // test before the client is used.
  WebDriverClient client{SessionUrlOf(sessionId_)};
};

TEST_F(BrowserTest, FindsElementsByXPathWithQuotes) {
  // The XPath uses both kinds of quote, single quotes around a value that holds double quotes, so
  // both must survive the trip to the browser.
  const QString id = client.FindElement(u"//a[@title='Say \"hi\"']"_s, false);
  EXPECT_FALSE(id.isEmpty()) << client.lastError().toStdString();
  EXPECT_FALSE(client.FindElement(u"//td[@class=\"price\"]"_s, false).isEmpty());
}

TEST_F(BrowserTest, MissingElementGivesTheServersW3cError) {
  EXPECT_EQ(client.FindElement(u"//section[@id=\"none\"]"_s, true), QString());
  const QString error = client.lastError();
  // The error text is the fixed prefix, two carriage returns, and then the W3C error name from the
  // server.
  EXPECT_TRUE(error.startsWith(u"Selenium abnormal response:\r\rno such element"_s)) << error.toStdString();
  // The next success clears it.
  EXPECT_FALSE(client.FindElement(u"//p"_s, false).isEmpty());
  EXPECT_EQ(client.lastError(), QString());
}

TEST_F(BrowserTest, MarkedElementIsFoundAgainWithItsPageXPath) {
  const QString id = client.FindElement(u"//tr[2]/td[@class=\"price\"]"_s, true);
  ASSERT_FALSE(id.isEmpty()) << client.lastError().toStdString();
  // Chromium puts rows into an implied tbody.
  EXPECT_EQ(client.XPathOfElement(id), u"/html[1]/body[1]/table[1]/tbody[1]/tr[2]/td[2]"_s)
      << client.lastError().toStdString();
  // An id that was never marked gives an empty XPath.
  EXPECT_EQ(client.XPathOfElement(u"never-marked"_s), QString());
}

TEST_F(BrowserTest, PageTreeMatchesThePagesOwnXPaths) {
  // The tree is a flat list of nodes, each with its parent's index (-1 for the root) and its
  // depth. For example, html is level 0, body 1, div 2, so the link is at level 3.
  const PageTree tree = client.LoadPageTree();
  ASSERT_GE(tree.size(), 15) << client.lastError().toStdString();
  EXPECT_EQ(tree[0].tag, u"html"_s);
  EXPECT_EQ(tree[0].parent, -1);
  const int link = NodeIndexOfXPath(tree, u"/html[1]/body[1]/div[1]/a[2]"_s);
  ASSERT_GT(link, 0);
  EXPECT_EQ(tree[link].text, u"Second link"_s);
  EXPECT_EQ(tree[link].level, 3);
  EXPECT_EQ(tree[tree[link].parent].tag, u"div"_s);
  EXPECT_TRUE(tree[link].outerHTML.startsWith(u"<a href=\"#two\""_s));

  const QString id = client.FindElement(u"//p[contains(text(),\"note\")]"_s, true);
  // The element that the browser found, turned back into its page XPath, must land on the same
  // tree node as the paragraph's own XPath.
  EXPECT_EQ(NodeIndexOfXPath(tree, client.XPathOfElement(id)), NodeIndexOfXPath(tree, u"/html[1]/body[1]/p[1]"_s));
}

TEST_F(BrowserTest, TestXPathOutcomes) {
  const PageTree tree = client.LoadPageTree();
  const int note = NodeIndexOfXPath(tree, u"/html[1]/body[1]/p[1]"_s);
  ASSERT_GT(note, 0);

  // There are three outcomes: no match, a match on the given node, and a match on some other node,
  // which reports that node's tree index and element id.
  EXPECT_EQ(XPathTestMessage(TestXPath(client, tree, u"//p[@class=\"none\"]"_s, note)), u"Element isn't found!)"_s);
  EXPECT_EQ(XPathTestMessage(TestXPath(client, tree, u"//p[@class=\"note\"]"_s, note)), u"XPath - OK!"_s);
  const XPathTestResult other = TestXPath(client, tree, u"//div[@id=\"menu\"]"_s, note);
  EXPECT_EQ(other.treeIndex, NodeIndexOfXPath(tree, u"/html[1]/body[1]/div[1]"_s));
  EXPECT_EQ(XPathTestMessage(other), u"Tree element index = %1.  ID_element = %2"_s.arg(other.treeIndex).arg(other.elementId));

  // An element added after the tree was loaded is on the page but not in the tree.
  RunPageScript(client, u"var s = document.createElement('section'); document.body.prepend(s);"_s);
  // The section exists on the page, but its XPath is absent from the tree, which was loaded before
  // the section was added.
  const XPathTestResult added = TestXPath(client, tree, u"//section"_s, note);
  EXPECT_EQ(XPathTestMessage(added), u"id_element = %1 ??? Nativ Chrome XPath=\"/html[1]/body[1]/section[1]\" not found."_s
                                         .arg(added.elementId));
}

TEST_F(BrowserTest, DeadSessionAndServerAreClearFailures) {
  // An unknown session id brings back the server's own "invalid session id" error, and an empty
  // page tree.
  WebDriverClient gone(SessionUrlOf(u"no-such-session"_s));
  EXPECT_EQ(gone.FindElement(u"//p"_s, true), QString());
  EXPECT_TRUE(gone.lastError().startsWith(u"Selenium abnormal response:\r\rinvalid session id"_s))
      << gone.lastError().toStdString();
  EXPECT_TRUE(gone.LoadPageTree().isEmpty());

  // The 3000 ms time-out bounds the wait, so an address where no server answers still gives the
  // "No WebDriver server" error quickly.
  WebDriverClient nowhere(u"http://127.0.0.1:9/wd/hub/session/x"_s);
  nowhere.setTimeout(3000);
  EXPECT_EQ(nowhere.FindElement(u"//p"_s, false), QString());
  EXPECT_TRUE(nowhere.lastError().contains(u"No WebDriver server"_s)) << nowhere.lastError().toStdString();
}

// What chromedriver says goes to its log in the program folder's Temp, not to the program's
// output (in console mode stderr carries only the run's error).
TEST_F(BrowserTest, ChromedriverWritesIntoItsLog) {
  // ChildLogPath gives the log file of the chromedriver child process, and the driver's start-up
  // banner must be found in it.
  QFile log(ChildLogPath(u"chromedriver"_s));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
  EXPECT_TRUE(log.readAll().contains("ChromeDriver"));
}

}  // namespace

// The application object exists before any test runs. TRESSALY_HOME points at a temporary folder,
// so the program folder and the chromedriver log go there. That folder lives until main returns.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir home;
  qputenv("TRESSALY_HOME", home.path().toUtf8());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
