#include "automation/spreadsheet/calc_pipe.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "engine/program_folder.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString FolderPipeName() {
  const QByteArray digest = QCryptographicHash::hash(ProgramFolder().toUtf8(), QCryptographicHash::Sha256);
  return u"tressaly_calc_"_s + QString::fromLatin1(digest.toHex().left(12));
}

QString& PipeName() {
  static QString name = qEnvironmentVariableIsEmpty("TRESSALY_CALC_PIPE") ? FolderPipeName()
                                                                          : qEnvironmentVariable("TRESSALY_CALC_PIPE");
  return name;
}

}  // namespace

QString CalcPipeName() { return PipeName(); }
void SetCalcPipeName(const QString& name) { PipeName() = name; }

bool IsValidCalcPipeName(const QString& name) {
  static const QRegularExpression valid(u"^[A-Za-z0-9_.-]{1,64}$"_s);
  return valid.match(name).hasMatch();
}

QString CalcSocketPath(const QString& pipeName) {
  // The office's own choice of folder: the first of these it may write to.
  const char* folder = ::access("/tmp", W_OK) == 0 || ::access("/var/tmp", W_OK) != 0 ? "/tmp" : "/var/tmp";
  return QString::fromLatin1(folder) + u"/OSL_PIPE_"_s + QString::number(::getuid()) + u'_' + pipeName;
}

CalcSocket OpenCalcSocket(const QString& pipeName) {
  CalcSocket result;
  const QByteArray path = CalcSocketPath(pipeName).toLocal8Bit();
  struct stat file {};
  if (::lstat(path.constData(), &file) != 0) return result;
  if (!S_ISSOCK(file.st_mode) || file.st_uid != ::getuid()) {
    result.state = CalcSocket::OtherUsers;
    result.ownerUid = file.st_uid;
    return result;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= qsizetype(sizeof(address.sun_path))) return result;
  std::copy(path.begin(), path.end(), address.sun_path);
  // Not blocking while connecting: an office that stopped accepting (a full backlog) must not
  // hold the program up; it counts as not listening.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return result;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return result;
  }
  // The file was the user's a moment ago; the listener must be too (the file may have been
  // replaced in between, when the office that made it ended).
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid()) {
    ::close(fd);
    result.state = CalcSocket::OtherUsers;
    result.ownerUid = peer.uid;
    return result;
  }
  result.state = CalcSocket::Connected;
  result.fd = fd;
  result.peerPid = peer.pid;
  return result;
}
