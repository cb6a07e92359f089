/*
 * Builds the requests sent to the boards and takes their replies apart. A named reply sets the
 * script variable "sender" and the call's text result, and a broadcast's replies split into one
 * name and address per board. DecodeSerialBytes turns raw serial bytes into text, mixing two-byte
 * UTF-8 with the 8-bit code page.
 */
#include "net/board_protocol.h"

#include "engine/conversions.h"
#include "engine/engine_api.h"
#include "functions/file_paths.h"
#include "unit_support/call_frame.h"

using namespace Qt::Literals::StringLiterals;

// For example, arguments "led", 500, "on", "2" with commandArg 0 and firstParam 2 give
// "led:on;2;", and the arguments in between are skipped.
QString CommandRequest(const GeneralCall& call, int commandArg, int firstParam) {
  QString request = call.text(commandArg) + u':';
  for (int n = firstParam; n < call.count(); ++n) request += call.text(n) + u';';
  return request;
}

QString TextBefore(const QString& text, const QString& marker) {
  return TextBetween(text, {}, marker);
}

void SetSender(const QString& name) {
  AssignVariable(u"sender"_s, name, wkString);
}

void TakeNamedReply(GeneralCall& call, const QString& reply) {
  const QString inner = TextBetween(reply, u"<<<"_s, u">>>"_s);
  SetSender(TextBefore(inner, u"="_s));
  call.setText(TextAfter(inner, u"="_s));
}

QList<BoardReply> BroadcastReplies(QStringView replies) {
  QList<BoardReply> boards;
  for (qsizetype from = 0;;) {
    const qsizetype start = replies.indexOf(u"<<<", from);
    if (start < 0) break;
    const qsizetype end = replies.indexOf(u">>>", start + 3);
    if (end < 0) break;
    // Backs up to the last "<<<" before the end, so "<<<x<<<a/1:ok>>>" yields the reply "a/1:ok".
    const qsizetype begin = replies.lastIndexOf(u"<<<", end - 3) + 3;
    const QString reply = replies.sliced(begin, end - begin).toString();
    if (!reply.isEmpty())
      boards.append({TextBefore(reply, u"/"_s), TextBetween(reply, u"/"_s, u":"_s)});
    from = end + 3;
  }
  return boards;
}

QString DecodeSerialBytes(QByteArrayView bytes) {
  QString text;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto byte = quint8(bytes[i]);
    // Only two-byte sequences are decoded; a lead byte with no continuation byte after it is
    // decoded alone through the code page.
    const bool lead = byte >= 194 && byte <= 253;
    if (lead && i + 1 < bytes.size() && quint8(bytes[i + 1]) >= 128 &&
        quint8(bytes[i + 1]) <= 191) {
      text += QString::fromUtf8(bytes.sliced(i, 2));
      ++i;
    } else if (!lead && byte >= 128) {
      continue;  // a continuation byte without its lead, or 254 and 255
    } else {
      text += DecodeAnsiBytes(bytes.sliced(i, 1));
    }
  }
  return text;
}
