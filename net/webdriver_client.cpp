/*
 * Talks to a WebDriver server through one shared network manager. Send issues each request and
 * waits by polling events until the reply finishes, the Pause key is pressed or time runs out.
 * GuardedReply limits the reply's size and its redirects. Send then turns the outcome into a
 * WebDriverResponse and records lastError_. The element operations are built from FindByXPath and
 * ExecuteScript. ExecuteScript reads the shipped page scripts and finds the execute path a server
 * accepts.
 */
#include "net/webdriver_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>

#include "engine/local_texts.h"
#include "engine/program_folder.h"
#include "engine/run_host.h"
#include "ide/settings_file.h"
#include "net/net_support.h"

using namespace Qt::Literals::StringLiterals;

// The lambda runs only on the first call. Later changes to the settings file are not seen by this
// function.
const BrowserSettings& StartupBrowserSettings() {
  static const BrowserSettings settings = [] {
    IniFile file;
    file.Load(ProgramSettingsPath());
    BrowserSettings s;
    s.sessionId = file.GetString(u"WorkingOptions", u"ID_session");
    s.mainWindow = file.GetInt(u"WorkingOptions", u"HW_chrome_main", 0);
    return s;
  }();
  return settings;
}

QString WebDriverServerUrl() { return u"http://127.0.0.1:4444/wd/hub"_s; }

QString SessionUrlOf(const QString& sessionId) { return WebDriverServerUrl() + u"/session/"_s + sessionId; }

// Missing shipped scripts are copied before every read. An empty result is what ExecuteScript
// reports as a missing script.
QString PageScriptText(const QString& name) {
  const QString folder = ProgramFolder() + u"js/"_s;
  CopyMissingFiles(u":/tressaly/js"_s, folder);
  QFile file(folder + name + u".js"_s);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).trimmed();
}

// For example, a"b is written as ["a\"b"], which is 8 characters. mid(2, 4) then drops the leading
// [" and the trailing "], leaving a\"b.
QString JsonStringContent(const QString& text) {
  // A JSON string of the text without its enclosing quotes.
  const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(quoted.mid(2, quoted.size() - 4));
}

namespace {

// Every client shares this manager, which is made on first use and never deleted.
QNetworkAccessManager& Network() {
  static QNetworkAccessManager* manager = [] {
    auto* m = new QNetworkAccessManager;
    m->setProxy(QNetworkProxy::NoProxy);  // the server is local: an http_proxy must not take it
    return m;
  }();
  return *manager;
}

WebDriverResponse FailedRequest(const QString& message) {
  WebDriverResponse r;
  r.message = message;
  return r;
}

// scheme://host:port of `url`, the address a request may be redirected within.
QString AddressOf(const QUrl& url) {
  return u"%1://%2:%3"_s.arg(url.scheme(), url.host()).arg(url.port(url.scheme() == u"https"_s ? 443 : 80));
}

// A reply read as it arrives, up to kMaxWebDriverReplyBytes, and followed through redirects only
// within the address it was sent to; past either, the reply is ended and `cutOff` says why.
class GuardedReply {
 public:
  // The small read buffer makes the transfer wait until ReadArrived drains it, so the size limit
  // is checked as data arrives. The lambdas capture this, so the destructor disconnects them
  // before the reply is released.
  GuardedReply(QNetworkReply* reply, const QUrl& url) : reply_(reply), url_(url) {
    reply->setReadBufferSize(1024 * 1024);  // the connection waits for the reads below
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { ReadArrived(); });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [this](const QUrl& target) { Redirected(target); });
  }
  ~GuardedReply() {
    reply_->disconnect();
    reply_->deleteLater();
  }
  QNetworkReply* operator->() const { return reply_; }

  // The whole reply once it has finished.
  const QByteArray& Received() {
    // Picks up bytes still buffered after the reply finished. It is skipped once the reply is cut
    // off, because the reply is then aborted and closed.
    if (cutOff.isEmpty() && reply_->isOpen()) ReadArrived();
    return received_;
  }
  QString cutOff;

 private:
  void ReadArrived() {
    // At most one byte past the limit is read, which is enough to detect an oversized reply. For
    // example, with received_ at the limit minus 10, up to 11 bytes are read.
    received_ += reply_->read(kMaxWebDriverReplyBytes + 1 - received_.size());
    if (received_.size() <= kMaxWebDriverReplyBytes) return;
    End(Bilingual(u"The reply of the WebDriver server is larger than %1 MB; it was cut off."_s,
                  u"Ответ сервера WebDriver больше %1 МБ; он прерван."_s)
            .arg(kMaxWebDriverReplyBytes / (1024 * 1024)));
  }
  // The redirect target is resolved against the request URL, so a relative Location counts too.
  // Under the user-verified redirect policy, a redirect is followed only if redirectAllowed is
  // emitted.
  void Redirected(const QUrl& target) {
    const QUrl next = url_.resolved(target);
    if (AddressOf(next) == AddressOf(url_)) {
      Q_EMIT reply_->redirectAllowed();
      return;
    }
    End(Bilingual(u"The WebDriver server sent the request on to %1; only %2 is asked."_s,
                  u"Сервер WebDriver перенаправил запрос на %1; запросы идут только к %2."_s)
            .arg(next.toDisplayString(), AddressOf(url_)));
  }
  // cutOff is set before abort, so Send reports this reason rather than the cancellation that
  // abort causes.
  void End(const QString& why) {
    cutOff = why;
    reply_->abort();
  }

  QNetworkReply* reply_;
  QUrl url_;
  QByteArray received_;
};

}  // namespace

// The transfer timeout lets the network layer give up on a stalled transfer. The clock check, one
// second later, also ends the wait if the reply never finishes. Events are processed in the loop
// because the reply advances only through them.
WebDriverResponse WebDriverClient::Send(const QByteArray& verb, const QString& path, const QByteArray& body) {
  const QUrl url(sessionUrl_ + path);
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json; charset=utf-8"_s);
  request.setTransferTimeout(timeoutMs_);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  GuardedReply reply(Network().sendCustomRequest(request, verb, body), url);
  QElapsedTimer clock;
  clock.start();
  bool paused = false;
  while (!reply->isFinished()) {
    if (Host().PauseRequested()) {
      paused = true;
      break;
    }
    if (clock.elapsed() > timeoutMs_ + 1000) break;
    ProcessPendingEvents();
    if (!reply->isFinished()) QThread::msleep(5);
  }
  const bool finished = reply->isFinished();
  if (!finished) reply->abort();
  const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  WebDriverResponse response;
  // cutOff is checked first because a cut-off reply was aborted and would otherwise read as a
  // timeout. A status of 0 with an error means no HTTP answer came. Any HTTP answer, error
  // statuses included, goes to ReadWebDriverResponse.
  if (!reply.cutOff.isEmpty())
    response = FailedRequest(reply.cutOff);
  else if (paused)
    response = FailedRequest(Bilingual(u"The request to the WebDriver server was interrupted."_s,
                                       u"Запрос к серверу WebDriver прерван."_s));
  else if (!finished || reply->error() == QNetworkReply::OperationCanceledError ||
           reply->error() == QNetworkReply::TimeoutError)
    response = FailedRequest(Bilingual(u"The WebDriver server did not answer in time."_s,
                                       u"Сервер WebDriver не ответил вовремя."_s));
  else if (httpStatus == 0 && reply->error() != QNetworkReply::NoError)
    response = FailedRequest(Bilingual(u"No WebDriver server at %1: %2"_s, u"Нет сервера WebDriver по адресу %1: %2"_s)
                                 .arg(sessionUrl_, reply->errorString()));
  else
    response = ReadWebDriverResponse(QString::fromUtf8(reply.Received()), httpStatus);
  lastError_ = response.success ? QString() : AbnormalResponseText(response);
  return response;
}

WebDriverResponse WebDriverClient::Post(const QString& path, const QByteArray& body) {
  return Send("POST", path, body);
}
WebDriverResponse WebDriverClient::Get(const QString& path) { return Send("GET", path, {}); }
WebDriverResponse WebDriverClient::Delete(const QString& path) { return Send("DELETE", path, {}); }

WebDriverResponse WebDriverClient::FindByXPath(const QString& xpath) {
  QString escaped = xpath;
  escaped.replace(u'"', u"\\\""_s);
  return Post(u"/element"_s, (u"{\"using\": \"xpath\", \"value\": \""_s + escaped + u"\"}"_s).toUtf8());
}

// The legacy path is tried until a server answers it as an unknown command. From then on
// syncExecutePath_ stays set, so this client sends straight to /execute/sync. Any other failure on
// the legacy path is returned as it is.
WebDriverResponse WebDriverClient::ExecuteScript(const QString& name, const QString& arguments) {
  const QString script = PageScriptText(name);
  if (script.isEmpty()) {
    const WebDriverResponse missing = FailedRequest(
        Bilingual(u"The page script %1 is missing."_s, u"Нет скрипта страницы %1."_s).arg(name + u".js"_s));
    lastError_ = AbnormalResponseText(missing);
    return missing;
  }
  const QByteArray body = (u"{\"script\": \""_s + JsonStringContent(script + u"; return getDocumentTree();"_s) +
                           u"\", \"args\": "_s + arguments + u"}"_s)
                              .toUtf8();
  if (!syncExecutePath_) {
    WebDriverResponse legacy = Post(u"/execute"_s, body);
    // A W3C server knows only /execute/sync and answers the legacy path as an unknown command.
    const bool unknownCommand = legacy.value.toObject().value(u"error"_s).toString() == u"unknown command"_s ||
                                legacy.body.contains(u"unknown command"_s);
    if (legacy.success || !unknownCommand) return legacy;
    syncExecutePath_ = true;
  }
  return Post(u"/execute/sync"_s, body);
}

// The element's marker is set by setElementId, given the element reference in the legacy ELEMENT
// form and then the id. The script's result is ignored, so a failed marking still returns the id.
QString WebDriverClient::FindElement(const QString& xpath, bool mark) {
  const WebDriverResponse found = FindByXPath(xpath);
  if (!found.success) return {};
  const QString id = ElementIdOf(found);
  if (mark && !id.isEmpty()) {
    ExecuteScript(u"setElementId"_s, u"[{ \"ELEMENT\": \""_s + id + u"\"}, \""_s + id + u"\"]"_s);
  }
  return id;
}

// Relies on FindElement having marked the element. It takes two requests: one finds the element by
// its data attribute, and one asks findElementById for its XPath.
QString WebDriverClient::XPathOfElement(const QString& id) {
  const QString elementId = FindElement(u"//*[@data-__element_id='"_s + id + u"']"_s, false);
  if (elementId.isEmpty()) return {};
  const WebDriverResponse r = ExecuteScript(u"findElementById"_s, u"[{ \"ELEMENT\": \""_s + elementId + u"\"}]"_s);
  return r.success ? r.value.toString() : QString();
}

PageTree WebDriverClient::LoadPageTree() {
  const WebDriverResponse r = ExecuteScript(u"getDocumentTree"_s, u"[]"_s);
  return r.success ? PageTreeFromJson(r.value) : PageTree();
}

// The capabilities are sent both in W3C form (alwaysMatch) and in legacy form
// (desiredCapabilities). The session id is taken from the top level of the reply, else from inside
// value. When there is no id, error gets the reply body if the request itself succeeded, else the
// client's lastError. The 60-second timeout covers the browser's start.
QString CreateChromeSession(const QString& serverUrl, const QStringList& chromeArguments, QString* error) {
  const QJsonObject chrome{{u"args"_s, QJsonArray::fromStringList(chromeArguments)}};
  const QJsonObject capabilities{{u"browserName"_s, u"chrome"_s}, {u"goog:chromeOptions"_s, chrome}};
  const QJsonObject request{{u"capabilities"_s, QJsonObject{{u"alwaysMatch"_s, capabilities}}},
                            {u"desiredCapabilities"_s, capabilities}};
  WebDriverClient server(serverUrl);
  server.setTimeout(60000);
  const WebDriverResponse r = server.Post(u"/session"_s, QJsonDocument(request).toJson(QJsonDocument::Compact));
  const QJsonObject reply = QJsonDocument::fromJson(r.body.toUtf8()).object();
  QString id = reply.value(u"sessionId"_s).toString();
  if (id.isEmpty()) id = r.value.toObject().value(u"sessionId"_s).toString();
  if (id.isEmpty() && error) *error = r.success ? r.body : server.lastError();
  return id;
}

// Stops at the first empty element id and leaves the remaining fields at their defaults.
// alreadySelected needs a non-negative tree index.
XPathTestResult TestXPath(WebDriverClient& client, const PageTree& tree, const QString& xpath, int selectedIndex) {
  XPathTestResult result;
  result.elementId = client.FindElement(xpath, true);
  if (result.elementId.isEmpty()) return result;
  result.pageXPath = client.XPathOfElement(result.elementId);
  result.treeIndex = NodeIndexOfXPath(tree, result.pageXPath);
  result.alreadySelected = result.treeIndex >= 0 && result.treeIndex == selectedIndex;
  return result;
}

// The watchClicks script's value is a marker id, which XPathOfElement turns into the page XPath.
QString ClickedElementXPath(WebDriverClient& client) {
  const WebDriverResponse r = client.ExecuteScript(u"watchClicks"_s, u"[]"_s);
  const QString id = r.success ? r.value.toString() : QString();
  return id.isEmpty() ? QString() : client.XPathOfElement(id);
}
