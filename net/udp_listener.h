// A UDP listener that lives for the whole program: one binding, and a text buffer to which every
// datagram received is appended (decoded in the 8-bit code page, without separators). Requests
// are sent from its own socket so that replies come back to its port.
//
// The listener is open to the whole local network, so the buffer is bounded: a datagram that
// does not fit into what is left of it is dropped whole and counted (section [Network], key
// UdpBufferBytes of the settings file, read at each activation).
#pragma once

#include <QObject>
#include <QString>
#include <QUdpSocket>

// The buffer's size in bytes received (one character each), and the range a setting is kept to:
// an empty buffer always takes the largest datagram.
inline constexpr qsizetype kDefaultUdpBufferBytes = 1024 * 1024;
inline constexpr qsizetype kMinUdpBufferBytes = 64 * 1024;
inline constexpr qsizetype kMaxUdpBufferBytes = 256 * 1024 * 1024;
// UdpBufferBytes of section [Network] of the settings file, kept to the range; the default when
// missing or not a number.
qsizetype ConfiguredUdpBufferBytes();

class UdpListener : public QObject {
 public:
  explicit UdpListener(quint16 defaultPort) : defaultPort_(defaultPort) {}

  // Stops listening, empties the buffer, reads the buffer's size from the settings file and
  // binds anew to (address, port); an empty address binds to every interface. False when the
  // port cannot be bound.
  bool Activate(const QString& address, quint16 port);
  // Empties the buffer and stops listening.
  void Deactivate();
  bool Active() const { return socket_ && socket_->state() == QAbstractSocket::BoundState; }
  // The port the listener is bound to, else the default port (the last one asked for).
  quint16 Port() const;

  // One datagram with `message` (in the 8-bit code page) to (address, port). False when the
  // address is not an IPv4 or IPv6 address or the datagram could not be sent.
  bool Send(const QString& address, quint16 port, const QString& message);

  // The buffer, with whatever datagrams are waiting on the socket appended first.
  const QString& Buffer();
  // The buffer's text, the buffer emptied; `dropped`, when given, receives the count of the
  // datagrams dropped since the buffer was last emptied, and the count starts again.
  QString Take(qint64* dropped = nullptr);
  void Clear() {
    buffer_.clear();
    dropped_ = 0;
  }
  // While held, datagrams wait on the socket instead of entering the buffer.
  void Hold(bool held) { held_ = held; }

 private:
  QUdpSocket& Socket();
  void ReadPending();

  QUdpSocket* socket_ = nullptr;  // made on first use (it needs the application object)
  quint16 defaultPort_;
  QString buffer_;
  qsizetype capacity_ = kDefaultUdpBufferBytes;
  qint64 dropped_ = 0;
  bool held_ = false;
};

// The listener of UDP_Activate and the one of the board functions.
UdpListener& ScriptListener();
UdpListener& BoardListener();

// The variable "UDP_Dropped" := `count`, the datagrams a listener dropped (created when missing),
// as the regular expressions leave RE_Match_pos.
void SetDroppedVariable(qint64 count);
