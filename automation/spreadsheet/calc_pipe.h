// The named pipe between the program and LibreOffice Calc, without UNO: its name, where the
// office puts its socket, and opening that socket only when the user's own office listens there.
//
// LibreOffice's pipe connector has no say over the folder: "--accept=pipe,name=N" listens on
// /tmp/OSL_PIPE_<uid>_N (/var/tmp when /tmp cannot be written), whatever TMPDIR says. The uid
// in the name keeps users apart only by convention: /tmp is shared, so another user can bind a
// socket there first. The program therefore talks only to a socket that is the user's own file
// and whose listening process runs as the user (SO_PEERCRED).
#pragma once

#include <QString>
#include <QtGlobal>

// The pipe of this program folder: $TRESSALY_CALC_PIPE when set, else "tressaly_calc_" and 12
// hexadecimal digits of the program folder's SHA-256, so that two program folders never share
// an office. Tests set their own.
QString CalcPipeName();
void SetCalcPipeName(const QString& name);
// A name the office's --accept argument and the socket path can carry: 1 to 64 letters,
// digits, "_", "-" and ".".
bool IsValidCalcPipeName(const QString& name);

// Where soffice listens for `pipeName`: /tmp/OSL_PIPE_<uid>_<name>.
QString CalcSocketPath(const QString& pipeName);

struct CalcSocket {
  enum State { Connected, NotListening, OtherUsers };
  State state = NotListening;
  int fd = -1;          // Connected: the open socket, owned by the caller
  qint64 peerPid = 0;   // Connected: the listening office process
  uint ownerUid = 0;    // OtherUsers: the owner of the socket file or of its listener
};

// Connects to the office on `pipeName`. A socket file that is not the user's own is not even
// connected to (OtherUsers), nor is one whose listener runs as another user (closed at once).
CalcSocket OpenCalcSocket(const QString& pipeName);
