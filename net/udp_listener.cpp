/*
 * Keeps program-wide UDP listeners that bind a socket and append each received datagram's text to
 * a buffer limited to a size read from the settings file. The socket is made on first use. Its
 * readyRead signal and the Buffer and Take calls all drain waiting datagrams through ReadPending.
 * Datagrams that would overflow the buffer are counted rather than stored. Activate must run
 * before datagrams reach the buffer. Hold leaves them queued on the socket until it is released.
 */
#include "net/udp_listener.h"

#include <QNetworkDatagram>

#include "engine/engine_api.h"
#include "engine/text_codec.h"
#include "functions/file_paths.h"
#include "ide/settings_file.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Datagrams taken off the socket in one pass: a flood that arrives as fast as it is read must
// not keep the pass (and the window) from returning; the rest is read on the next pass.
constexpr int kDatagramsPerPass = 256;

}  // namespace

// The settings file is read again on every call. A value outside the range is moved to the nearest
// bound, so 1000 gives 65536 and a missing key gives the 1 MiB default.
qsizetype ConfiguredUdpBufferBytes() {
  IniFile settings;
  settings.Load(ProgramSettingsPath());
  const int bytes = settings.GetInt(u"Network", u"UdpBufferBytes", int(kDefaultUdpBufferBytes));
  return std::clamp<qsizetype>(bytes, kMinUdpBufferBytes, kMaxUdpBufferBytes);
}

// Only the first call creates the socket, so readyRead is connected to ReadPending exactly once.
// The listener is the socket's parent and deletes it.
QUdpSocket& UdpListener::Socket() {
  if (!socket_) {
    socket_ = new QUdpSocket(this);
    connect(socket_, &QUdpSocket::readyRead, this, &UdpListener::ReadPending);
  }
  return *socket_;
}

// Deactivate runs first, so an earlier binding is closed before the same socket is bound again.
// defaultPort_ changes even when binding fails, so Port still reports the port asked for.
// ShareAddress with ReuseAddressHint lets other sockets bind the same port.
bool UdpListener::Activate(const QString& address, quint16 port) {
  Deactivate();
  defaultPort_ = port;
  capacity_ = ConfiguredUdpBufferBytes();
  const QHostAddress host =
      address.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(address);
  return Socket().bind(host, port,
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
}

void UdpListener::Deactivate() {
  Clear();
  if (socket_) socket_->close();
}

quint16 UdpListener::Port() const {
  return Active() ? socket_->localPort() : defaultPort_;
}

// An address that does not parse fails here without touching the socket. writeDatagram returns -1
// on failure, which becomes false.
bool UdpListener::Send(const QString& address, quint16 port, const QString& message) {
  const QHostAddress host(address.trimmed());
  if (host.isNull()) return false;
  return Socket().writeDatagram(EncodeAnsi(message), host, port) >= 0;
}

// The comparison is written as a subtraction because buffer_ never grows past capacity_. For
// example, with capacity 65536 and 65000 characters held, a 600-byte datagram does not fit in the
// 536 left and is dropped whole. A later 500-byte datagram is still appended.
void UdpListener::ReadPending() {
  if (!socket_ || held_) return;
  for (int n = 0; n < kDatagramsPerPass && socket_->hasPendingDatagrams(); ++n) {
    const QByteArray data = socket_->receiveDatagram().data();
    if (data.size() > capacity_ - buffer_.size())
      ++dropped_;
    else
      buffer_ += DecodeAnsiBytes(data);
  }
}

const QString& UdpListener::Buffer() {
  ReadPending();
  return buffer_;
}

// Pending datagrams are read first, so the text and the drop count cover everything already
// waiting on the socket unless the listener is held.
QString UdpListener::Take(qint64* dropped) {
  ReadPending();
  if (dropped) *dropped = dropped_;
  dropped_ = 0;
  return std::exchange(buffer_, QString());
}

UdpListener& ScriptListener() {
  static auto* listener = new UdpListener(10003);  // lives as long as the program
  return *listener;
}

UdpListener& BoardListener() {
  static auto* listener = new UdpListener(10002);
  return *listener;
}

void SetDroppedVariable(qint64 count) {
  AssignVariable(u"UDP_Dropped"_s, QString::number(count), wkFloat);
}
