#include "net/ftp_listing.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "engine/conversions.h"
#include "functions/file_paths.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kMaxNameLength = 9999;

struct Entry {
  QString type;  // "file", "dir" or another type of no interest
  QString name;
};

// The type fact of a line; a line without ";type=" may begin with it.
QString FactsType(const QString& line) {
  if (line.contains(u";type="_s)) return TextBetween(line, u";type="_s, u";"_s);
  const qsizetype semicolon = line.indexOf(u';');
  return semicolon >= 5 ? line.mid(5, semicolon - 5) : QString();
}

Entry FactsEntry(const QString& line) {
  return {FactsType(line), line.mid(line.lastIndexOf(u';') + 1)};
}

// The LIST line forms: the first capture marks the type, the second is the name.
const QList<QRegularExpression>& LineForms() {
  // `ls -l`: "Jan  5 12:00", "Jan  5  2023", "5 Jan 12:00" or "2023-01-05 12:00[:00[.000]]".
  static const QString month = u"(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)"_s;
  static const QString date = u"(?:(?:%1\\s+\\d{1,2}|\\d{1,2}\\s+%1)\\s+(?:\\d{1,2}:\\d{2}|\\d{4})"
                              u"|\\d{4}-\\d{2}-\\d{2}\\s+\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)"_s.arg(month);
  static const QList<QRegularExpression> forms = {
      // mode, links, owner, [group,] size, date, name
      QRegularExpression(u"^([-dlbcps])[-rwxsStTlL]{9}\\S*\\s+.*?\\d+\\s+"_s + date + u" (.+)$"_s),
      // IIS and other Windows servers: date, time, "<DIR>" or size, name
      QRegularExpression(u"^\\d{1,2}-\\d{1,2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}(?:\\s*[AaPp][Mm])?\\s+(<DIR>|\\d+)\\s+(.+)$"_s),
  };
  return forms;
}

QString TypeOfMark(const QString& mark) {
  if (mark == u"d" || mark == u"<DIR>") return u"dir"_s;
  if (mark == u"-" || mark.front().isDigit()) return u"file"_s;
  return {};  // a link, a device, a pipe
}

Entry LinesEntry(const QString& line) {
  for (const QRegularExpression& form : LineForms()) {
    const QRegularExpressionMatch match = form.match(line);
    if (match.hasMatch()) return {TypeOfMark(match.captured(1)), match.captured(2)};
  }
  return {};
}

QString DecodedLine(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  return utf8.hasError() ? DecodeAnsiBytes(bytes) : text;
}

}  // namespace

QString ListedNames(const QByteArray& listing, ListingFormat format, QStringView type) {
  QString names;
  for (qsizetype start = 0; start < listing.size();) {  // line by line, without a copy of the whole
    qsizetype end = listing.indexOf('\n', start);
    if (end < 0) end = listing.size();
    const QString line = DecodedLine(QByteArrayView(listing).sliced(start, end - start)).remove(u'\r');
    start = end + 1;
    const Entry entry = format == ListingFormat::Facts ? FactsEntry(line) : LinesEntry(line);
    const QString name = entry.name.trimmed().left(kMaxNameLength);
    if (entry.type != type || name == u"." || name == u"..") continue;
    names += name + u"\r\n"_s;
  }
  return names;
}
