#include "net/ftp_session.h"

// The calls go through pointers, which the type-checking macros of the header would bypass.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/local_texts.h"
#include "engine/run_host.h"
#include "ide/settings_file.h"
#include "net/net_support.h"
#include "unit_support/lazy_library.h"

using namespace Qt::Literals::StringLiterals;

namespace {

#define TRESSALY_CURL_FUNCTIONS(X)                                                              \
  X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_reset)               \
  X(curl_easy_setopt) X(curl_easy_strerror) X(curl_multi_init) X(curl_multi_cleanup)          \
  X(curl_multi_add_handle) X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_poll) \
  X(curl_multi_info_read) X(curl_easy_getinfo)

struct CurlApi {
  TRESSALY_CURL_FUNCTIONS(TRESSALY_LAZY_POINTER)
};

// libcurl, opened and initialised at the first connection.
LazyFunctions<CurlApi>& Curl() {
  static LazyFunctions<CurlApi> curl("libcurl.so.4", [](LazyLibrary& library, CurlApi& api, QString& problem) {
    if (!library.Bind({TRESSALY_CURL_FUNCTIONS(TRESSALY_LAZY_BINDING)}, problem)) return false;
    api.curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  });
  return curl;
}

size_t AppendToBytes(char* data, size_t size, size_t count, void* target) {
  static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
  return size * count;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return size_t(static_cast<QSaveFile*>(file)->write(data, qint64(size * count)));
}

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file) {
  const qint64 read = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
  return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// Keeps the last reply line of the server: libcurl hands FTP replies to the header function
// (and, for some requests, header lines of its own making, which do not begin with a code).
size_t KeepReplyLine(char* data, size_t size, size_t count, void* target) {
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  if (line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
    *static_cast<QByteArray*>(target) = line;
  return size * count;
}

QByteArray EncodedPart(const QString& part) {
  return QUrl::toPercentEncoding(part);
}

// Section [FTP] of the settings file: ConnectTimeout (connecting and logging in) and
// ReplyTimeout (a reply to a command, or any data of a transfer), in seconds.
constexpr int kDefaultConnectSeconds = 30;
constexpr int kDefaultReplySeconds = 60;

int TimeoutSetting(const IniFile& settings, QStringView key, int fallback) {
  const int seconds = settings.GetInt(u"FTP", key, fallback);
  return seconds > 0 ? seconds : fallback;
}

// Replies by which a server says it has no such command.
bool UnknownCommandReply(long code) {
  return code == 500 || code == 501 || code == 502 || code == 504;
}

// What a failed request leaves to tell the user.
struct FailedRequest {
  CURLcode code;
  QString host;
  QString reply;      // the server's last reply line
  QString detail;     // libcurl's error buffer
  long systemError;   // the system's error number of the connection
  int seconds;        // the time-out that counted
};

QString SystemReason(long error) {
  if (error == ECONNREFUSED) return Bilingual(u"connection refused", u"в соединении отказано");
  if (error == 0) return Bilingual(u"unknown reason", u"причина неизвестна");
  return QString::fromLocal8Bit(std::strerror(int(error)));
}

// Failures we can name better than libcurl, with what fills in their %1.
struct FailureReason {
  CURLcode code;
  QStringView english, russian;
  QString (*detail)(const FailedRequest&);
};
constexpr FailureReason kFailureReasons[] = {
    {CURLE_COULDNT_RESOLVE_HOST, u"The host name \"%1\" is unknown.", u"Имя узла \"%1\" неизвестно.",
     [](const FailedRequest& r) { return r.host; }},
    {CURLE_COULDNT_CONNECT, u"No connection could be made: %1.", u"Не удалось установить соединение: %1.",
     [](const FailedRequest& r) { return SystemReason(r.systemError); }},
    {CURLE_LOGIN_DENIED, u"The server refused the login: %1", u"Сервер отказал во входе: %1",
     [](const FailedRequest& r) { return r.reply; }},
    {CURLE_OPERATION_TIMEDOUT, u"The FTP server did not answer within %1 s.", u"FTP-сервер не ответил за %1 с.",
     [](const FailedRequest& r) { return QString::number(r.seconds); }},
};

// In the user's language where we can say it better than libcurl; else libcurl's text, with
// the server's refusal when it gave one.
QString FailureText(const FailedRequest& r) {
  for (const FailureReason& reason : kFailureReasons)
    if (reason.code == r.code) return Bilingual(reason.english, reason.russian).arg(reason.detail(r));
  QString text = QString::fromUtf8(Curl()->curl_easy_strerror(r.code));
  if (!r.detail.isEmpty() && r.detail != text) text += u" ("_s + r.detail + u')';
  if (r.reply.startsWith(u'4') || r.reply.startsWith(u'5'))
    text += u' ' + Bilingual(u"The server's reply: %1", u"Ответ сервера: %1").arg(r.reply);
  return text;
}

}  // namespace

FtpSession::FtpSession() = default;

FtpSession::~FtpSession() {
  Disconnect();
}

bool FtpSession::Connect(const QString& host, const QString& user, const QString& password,
                         QString& failure) {
  if (!Idle(failure)) return false;
  Disconnect();
  if (!Curl().Load(failure)) return false;
  easy_ = Curl()->curl_easy_init();
  multi_ = Curl()->curl_multi_init();
  host_ = host.trimmed().toUtf8();
  user_ = user.toUtf8();
  password_ = password.toUtf8();
  dir_.clear();
  withoutMlsd_ = false;
  IniFile settings;
  settings.Load(ProgramSettingsPath());
  connectSeconds_ = TimeoutSetting(settings, u"ConnectTimeout", kDefaultConnectSeconds);
  replySeconds_ = TimeoutSetting(settings, u"ReplyTimeout", kDefaultReplySeconds);
  Prepare(Url({}));
  Curl()->curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);  // log in and stay
  connecting_ = true;
  connected_ = Perform(failure);
  connecting_ = false;
  if (!connected_) Disconnect();
  return connected_;
}

bool FtpSession::Disconnect() {
  if (busy_) return false;
  connected_ = false;
  if (easy_) Curl()->curl_easy_cleanup(easy_);
  if (multi_) Curl()->curl_multi_cleanup(multi_);  // closes the kept connection
  easy_ = multi_ = nullptr;
  return true;
}

QStringList FtpSession::Resolve(const QString& path) const {
  QString unified = path;
  unified.replace(u'\\', u'/');
  QStringList parts = unified.startsWith(u'/') ? QStringList() : dir_;
  for (const QString& part : unified.split(u'/', Qt::SkipEmptyParts)) {
    if (part == u"..") {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (part != u".") {
      parts << part;
    }
  }
  return parts;
}

bool FtpSession::FileUrl(const QString& name, QByteArray& url, QString& failure) const {
  QString unified = name;
  unified.replace(u'\\', u'/');
  const QString file = unified.section(u'/', -1);
  if (file.isEmpty() || file == u"." || file == u"..") {
    failure = Bilingual(u"No file name in \"%1\"."_s, u"Нет имени файла в \"%1\"."_s).arg(name);
    return false;
  }
  url = Url(Resolve(unified.left(unified.size() - file.size())), file);
  return true;
}

QByteArray FtpSession::Url(const QStringList& dirs, const QString& file) const {
  QByteArray url = "ftp://" + host_ + '/';
  for (const QString& part : dirs) url += EncodedPart(part) + '/';
  return url + EncodedPart(file);
}

void FtpSession::Prepare(const QByteArray& url) {
  Curl()->curl_easy_reset(easy_);  // keeps the connection
  Curl()->curl_easy_setopt(easy_, CURLOPT_URL, url.constData());
  Curl()->curl_easy_setopt(easy_, CURLOPT_USERNAME, user_.constData());
  Curl()->curl_easy_setopt(easy_, CURLOPT_PASSWORD, password_.constData());
  Curl()->curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
  Curl()->curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  Curl()->curl_easy_setopt(easy_, CURLOPT_FTP_USE_EPSV, 1L);  // passive; binary is curl's default type
  Curl()->curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, KeepReplyLine);
  Curl()->curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &lastReply_);
  // A server that stops answering: the connection and the login, each reply, and a transfer
  // that moves nothing (less than a byte a second) are given up after their time-outs.
  Curl()->curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, long(connectSeconds_));
  Curl()->curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(replySeconds_));
  Curl()->curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  Curl()->curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, long(replySeconds_));
}

bool FtpSession::Idle(QString& failure) const {
  if (busy_)
    failure = Bilingual(u"The FTP connection is busy with another request."_s,
                        u"FTP-соединение занято другим запросом."_s);
  return !busy_;
}

bool FtpSession::Perform(QString& failure) {
  busy_ = true;
  errorBuffer_[0] = 0;
  lastReply_.clear();
  Curl()->curl_multi_add_handle(multi_, easy_);
  CURLcode code = CURLE_OK;
  interrupted_ = false;
  for (int running = 1;;) {
    Curl()->curl_multi_perform(multi_, &running);
    if (!running) break;
    Curl()->curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
    ProcessPendingEvents();  // the window paints while the server is waited for
    if (Host().PauseRequested()) {
      interrupted_ = true;
      break;
    }
  }
  int left = 0;
  while (CURLMsg* message = Curl()->curl_multi_info_read(multi_, &left))
    if (message->msg == CURLMSG_DONE) code = message->data.result;
  Curl()->curl_multi_remove_handle(multi_, easy_);  // an interrupted request's connection is closed
  busy_ = false;
  if (interrupted_) {
    failure = Bilingual(u"The transfer was interrupted by the Pause key."_s,
                        u"Передача прервана клавишей Pause."_s);
    return false;
  }
  if (code == CURLE_OK) return true;
  long systemError = 0;
  Curl()->curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &systemError);
  failure = FailureText({code, QString::fromUtf8(host_), QString::fromUtf8(lastReply_),
                         QString::fromUtf8(errorBuffer_).trimmed(), systemError,
                         connecting_ ? connectSeconds_ : replySeconds_});
  return false;
}

bool FtpSession::Download(const QString& remoteName, const QString& localPath, QString& failure) {
  if (!Idle(failure)) return false;
  QByteArray url;
  if (!FileUrl(remoteName, url, failure)) return false;
  QSaveFile file(localPath);  // written beside the target, renamed over it when complete
  if (!file.open(QIODevice::WriteOnly)) {
    failure = file.errorString();
    return false;
  }
  Prepare(url);
  Curl()->curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, WriteToFile);
  Curl()->curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &file);
  if (!Perform(failure)) return false;  // the unfinished copy is removed with `file`
  if (file.commit()) return true;
  failure = file.errorString();
  return false;
}

bool FtpSession::Upload(const QString& localPath, const QString& remoteName, QString& failure) {
  if (!Idle(failure)) return false;
  QByteArray url;
  if (!FileUrl(remoteName, url, failure)) return false;
  QFile file(localPath);
  if (!file.open(QIODevice::ReadOnly)) {
    failure = file.errorString();
    return false;
  }
  Prepare(url);
  Curl()->curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);  // STOR: replaces, from the beginning
  Curl()->curl_easy_setopt(easy_, CURLOPT_READFUNCTION, ReadFromFile);
  Curl()->curl_easy_setopt(easy_, CURLOPT_READDATA, &file);
  Curl()->curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
  return Perform(failure);
}

bool FtpSession::ChangeDir(const QString& dir, QString& failure) {
  if (!Idle(failure)) return false;
  const QStringList target = Resolve(dir);
  Prepare(Url(target));
  Curl()->curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);  // only the CWD commands
  if (!Perform(failure)) return false;
  dir_ = target;
  return true;
}

bool FtpSession::MakeDir(const QString& dir, QString& failure) {
  if (!Idle(failure)) return false;
  const QStringList target = Resolve(dir);
  Prepare(Url(target));
  Curl()->curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  // CWD; when that fails, MKD and CWD again.
  Curl()->curl_easy_setopt(easy_, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
  if (!Perform(failure)) return false;
  dir_ = target;
  return true;
}

bool FtpSession::List(const char* command, QByteArray& listing, QString& failure) {
  Prepare(Url(dir_));
  Curl()->curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, command);
  Curl()->curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, AppendToBytes);
  Curl()->curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &listing);
  return Perform(failure);
}

bool FtpSession::ListCurrentDir(QByteArray& listing, ListingFormat& format, QString& failure) {
  if (!Idle(failure)) return false;
  if (!withoutMlsd_) {
    format = ListingFormat::Facts;
    if (List("MLSD", listing, failure)) return true;
    long reply = 0;
    Curl()->curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &reply);
    if (interrupted_ || !UnknownCommandReply(reply)) return false;
    withoutMlsd_ = true;  // vsftpd and other servers without MLSD: LIST, as FTP clients do
    listing.clear();
  }
  format = ListingFormat::Lines;
  return List("LIST", listing, failure);
}

FtpSession& Ftp() {
  Curl();  // made first, so that it outlives the session, which disconnects at the end
  static FtpSession session;
  return session;
}
