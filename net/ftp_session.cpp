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

// A listing read up to its bound. Past the bound the transfer is abandoned (a write function
// that takes less than it is given ends it); the buffer never grows beyond the bound.
struct BoundedListing {
  QByteArray& bytes;
  qsizetype limit;
  bool overflowed = false;
};

size_t AppendWithinBound(char* data, size_t size, size_t count, void* target) {
  BoundedListing& listing = *static_cast<BoundedListing*>(target);
  const qsizetype length = qsizetype(size * count);
  if (length > listing.limit - listing.bytes.size()) {
    listing.overflowed = true;
    return 0;
  }
  const qsizetype needed = listing.bytes.size() + length;
  if (needed > listing.bytes.capacity())  // doubling, but not past the bound
    listing.bytes.reserve(std::min(listing.limit, std::max(needed, 2 * listing.bytes.capacity())));
  listing.bytes.append(data, length);
  return size * count;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return size_t(static_cast<QSaveFile*>(file)->write(data, qint64(size * count)));
}

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file) {
  const qint64 read = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
  return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

bool BeginsWithReplyCode(const QByteArray& line) {
  return line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; });
}

// At most this much of what a peer that is no FTP server sent first is shown.
constexpr qsizetype kShownJunk = 60;

// Bytes of a peer shown in a message: UTF-8, with "?" for what cannot be shown, cut short.
QString ShownText(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes.left(kShownJunk * 4)).left(kShownJunk);
  for (QChar& c : text)
    if (!c.isPrint() || c == QChar::ReplacementCharacter) c = u'?';
  return text;
}

// Follows the control connection: libcurl hands each line the server sends to the header
// function (and, for some requests, header lines of its own making, which do not begin with a
// code). The first line of a connection must be a reply: anything else is no FTP server, and
// the login ends at once rather than waiting for a greeting that will not come.
size_t FollowReplies(char* data, size_t size, size_t count, void* target) {
  ReplyLog& log = *static_cast<ReplyLog*>(target);
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  const bool reply = BeginsWithReplyCode(line);
  if (log.awaitingGreeting && !reply && !line.isEmpty()) {  // a blank line is passed over
    log.junk = ShownText(line);
    return 0;  // ends the request
  }
  log.awaitingGreeting = false;
  if (reply) {
    log.last = line;
    log.transferring = line.startsWith('1');  // 125 or 150: the data connection is open
  }
  return size * count;
}

QByteArray EncodedPart(const QString& part) {
  return QUrl::toPercentEncoding(part);
}

// Replies by which a server says it has no such command.
bool UnknownCommandReply(long code) {
  return code == 500 || code == 501 || code == 502 || code == 504;
}

// What a failed request leaves to tell the user.
struct FailedRequest {
  CURLcode code;
  QString host;
  const ReplyLog& replies;
  QString detail;               // libcurl's error buffer
  long systemError;             // the system's error number of the connection
  int seconds;                  // the time-out of a reply that counted
  int lowSpeedBytes;            // the speed a transfer must keep
  curl_off_t received, announced;  // a download's bytes, and its size as announced (-1: unknown)
};

QString SystemReason(long error) {
  if (error == ECONNREFUSED) return Bilingual(u"connection refused", u"в соединении отказано");
  if (error == 0) return Bilingual(u"unknown reason", u"причина неизвестна");
  return QString::fromLocal8Bit(std::strerror(int(error)));
}

// Failures we can name better than libcurl: the first whose test passes gives the text, with
// its %1 (and %2) filled in.
struct FailureReason {
  bool (*applies)(const FailedRequest&);
  QStringView english, russian;
  QString (*fill)(const QString& text, const FailedRequest&);
};
constexpr FailureReason kFailureReasons[] = {
    {[](const FailedRequest& r) { return !r.replies.junk.isEmpty(); },
     u"The server at %1 is no FTP server: it began with \"%2\".",
     u"Сервер %1 — не FTP-сервер: он начал с \"%2\".",
     [](const QString& text, const FailedRequest& r) { return text.arg(r.host, r.replies.junk); }},
    {[](const FailedRequest& r) { return r.code == CURLE_COULDNT_RESOLVE_HOST; },
     u"The host name \"%1\" is unknown.", u"Имя узла \"%1\" неизвестно.",
     [](const QString& text, const FailedRequest& r) { return text.arg(r.host); }},
    {[](const FailedRequest& r) { return r.code == CURLE_COULDNT_CONNECT; },
     u"No connection could be made: %1.", u"Не удалось установить соединение: %1.",
     [](const QString& text, const FailedRequest& r) { return text.arg(SystemReason(r.systemError)); }},
    {[](const FailedRequest& r) { return r.code == CURLE_LOGIN_DENIED; },
     u"The server refused the login: %1", u"Сервер отказал во входе: %1",
     [](const QString& text, const FailedRequest& r) { return text.arg(QString::fromUtf8(r.replies.last)); }},
    // A time-out while the data connection is open is the speed check's (or the final reply's,
    // after which nothing moved either).
    {[](const FailedRequest& r) { return r.code == CURLE_OPERATION_TIMEDOUT && r.replies.transferring; },
     u"The transfer moved less than %1 bytes a second for %2 s.",
     u"Передача шла медленнее %1 байт в секунду в течение %2 с.",
     [](const QString& text, const FailedRequest& r) {
       return text.arg(QString::number(std::max(r.lowSpeedBytes, 1)), QString::number(r.seconds));
     }},
    {[](const FailedRequest& r) { return r.code == CURLE_OPERATION_TIMEDOUT; },
     u"The FTP server did not answer within %1 s.", u"FTP-сервер не ответил за %1 с.",
     [](const QString& text, const FailedRequest& r) { return text.arg(r.seconds); }},
    {[](const FailedRequest& r) { return r.code == CURLE_PARTIAL_FILE && r.announced >= 0; },
     u"The server ended the transfer after %1 of the %2 bytes it announced.",
     u"Сервер закончил передачу после %1 из объявленных им %2 байт.",
     [](const QString& text, const FailedRequest& r) {
       return text.arg(QString::number(r.received), QString::number(r.announced));
     }},
};

// In the user's language where we can say it better than libcurl; else libcurl's text, with
// the server's refusal when it gave one.
QString FailureText(const FailedRequest& r) {
  for (const FailureReason& reason : kFailureReasons)
    if (reason.applies(r)) return reason.fill(Bilingual(reason.english, reason.russian), r);
  QString text = QString::fromUtf8(Curl()->curl_easy_strerror(r.code));
  if (!r.detail.isEmpty() && r.detail != text) text += u" ("_s + r.detail + u')';
  if (r.replies.last.startsWith('4') || r.replies.last.startsWith('5'))
    text += u' ' + Bilingual(u"The server's reply: %1", u"Ответ сервера: %1").arg(QString::fromUtf8(r.replies.last));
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
  settings_ = ReadFtpSettings();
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
  Curl()->curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, FollowReplies);
  Curl()->curl_easy_setopt(easy_, CURLOPT_HEADERDATA, &replies_);
  // A server that stops answering or trickles: the connection and the login, each reply, and
  // a transfer slower than the low speed limit are given up after their time-outs.
  Curl()->curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, long(settings_.connectSeconds));
  Curl()->curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(settings_.replySeconds));
  Curl()->curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, long(std::max(settings_.lowSpeedBytes, 1)));
  Curl()->curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, long(settings_.replySeconds));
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
  replies_ = ReplyLog();
  replies_.awaitingGreeting = connecting_;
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
  curl_off_t received = 0, announced = -1;
  Curl()->curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &systemError);
  Curl()->curl_easy_getinfo(easy_, CURLINFO_SIZE_DOWNLOAD_T, &received);
  Curl()->curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  failure = FailureText({code, QString::fromUtf8(host_), replies_, QString::fromUtf8(errorBuffer_).trimmed(),
                         systemError, connecting_ ? settings_.connectSeconds : settings_.replySeconds,
                         settings_.lowSpeedBytes, received, announced});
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
  // A download shorter than the size the server announced (SIZE, or "(N bytes)" in its 150
  // reply) fails in libcurl, whatever the final reply said: the unfinished copy is removed with
  // `file`.
  if (!Perform(failure)) return false;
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
  BoundedListing bounded{listing, settings_.listingBytes};
  Curl()->curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, command);
  Curl()->curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, AppendWithinBound);
  Curl()->curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &bounded);
  if (Perform(failure)) return true;
  listing.truncate(listing.lastIndexOf('\n') + 1);  // a line cut off would give a wrong name
  if (bounded.overflowed)
    failure = Bilingual(u"The listing is longer than %1 bytes (MaxListingBytes in section [FTP] of the settings file)."_s,
                        u"Список длиннее %1 байт (MaxListingBytes в разделе [FTP] файла настроек)."_s)
                  .arg(settings_.listingBytes);
  return false;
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
