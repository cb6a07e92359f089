/*
 * Turns file names from scripts into paths and parts. Names to open are resolved against the
 * program folder or the home folder. Listing requests are split into a folder and a last-part
 * pattern, and FilePattern turns that pattern into an anchored, case-insensitive regular
 * expression. Names are cut at the last backslash, slash or colon. Bytes of data files are decoded
 * through a 256-entry table: one table for code page 1251 and one for any other, each built on its
 * first use.
 */
#include "functions/file_paths.h"

#include <QDir>
#include <array>

#include "engine/names.h"
#include "engine/program_folder.h"
#include "engine/text_codec.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool IsPartSeparator(QChar c) { return c == u'\\' || c == u'/' || c == u':'; }

// Gives the index of the last backslash, slash or colon, or -1 without one, so adding 1 gives the
// start of the last part (0 when there is no separator).
qsizetype LastPartSeparator(const QString& name) {
  for (qsizetype i = name.size() - 1; i >= 0; --i)
    if (IsPartSeparator(name[i])) return i;
  return -1;
}

QString ExpandHome(const QString& path) {
  // Only a leading "~/" is expanded: "~/a" becomes the home path followed by "/a". A bare "~" or
  // "~user" stays as it is.
  return path.startsWith(u"~/"_s) ? QDir::homePath() + path.mid(1) : path;
}

using ByteTable = std::array<char16_t, 256>;

// One byte at a time through the script decoder: a lone byte of 128 or more is never valid
// UTF-8, so the decoder falls back to the code page for it.
ByteTable BuildByteTable() {
  ByteTable table{};
  for (int b = 0; b < 256; ++b) {
    const QString c = DecodeScriptBytes(QByteArray(1, char(b)));
    // A byte that does not decode to exactly one UTF-16 unit keeps its own value as the character,
    // so every entry is filled.
    table[std::size_t(b)] = c.size() == 1 ? c[0].unicode() : char16_t(b);
  }
  return table;
}

const ByteTable& CurrentByteTable() {
  // Each static table is built once and kept for the rest of the run; later calls only choose
  // between the two.
  if (AnsiCodePage() == 1251) {
    static const ByteTable cyrillic = BuildByteTable();
    return cyrillic;
  }
  static const ByteTable western = BuildByteTable();
  return western;
}

}  // namespace

QString ResolveOpenFileName(const QString& name) {
  QString path = name;
  path.replace(u'\\', u'/');
  // Separators become "/" first, so "a\b" counts as having a folder. A plain "notes.txt" is joined
  // to the program folder.
  if (!path.contains(u'/')) return ProgramFolder() + path;
  return ExpandHome(path);
}

ListingTarget ListingTargetOf(const QString& folder, const QString& model) {
  QString dir = TrimControl(folder);
  // A separator is added only to a non-empty folder, so an empty folder leaves `model` relative to
  // the current folder.
  if (!dir.isEmpty() && !dir.endsWith(u'\\') && !dir.endsWith(u'/')) dir += u'/';
  QString full = dir + model;
  full.replace(u'\\', u'/');
  // A lone "~" becomes "~/" so that ExpandHome, which only expands "~/", yields the home folder
  // with an empty pattern.
  if (full == u"~"_s) full = u"~/"_s;
  full = ExpandHome(full);
  const qsizetype slash = full.lastIndexOf(u'/');
  if (slash < 0) return {u"."_s, full};
  return {slash == 0 ? u"/"_s : full.left(slash), full.mid(slash + 1)};
}

FilePattern::FilePattern(const QString& pattern) {
  QString stem = pattern;
  const bool anyExtension = stem.endsWith(u".*"_s);
  if (anyExtension) stem.chop(2);
  QString rx;
  for (QChar c : stem) {
    if (c == u'*') rx += u".*"_s;
    else if (c == u'?') rx += u'.';
    else rx += QRegularExpression::escape(QString(c));
  }
  // The optional group makes the extension optional, so the stem "*" with this group matches both
  // "readme" and "a.txt".
  if (anyExtension) rx += u"(?:\\..*)?"_s;
  expression_.setPattern(QRegularExpression::anchoredPattern(rx));
  expression_.setPatternOptions(QRegularExpression::CaseInsensitiveOption |
                                QRegularExpression::DotMatchesEverythingOption);
}

bool FilePattern::matches(const QString& name) const {
  // An empty name is refused even by a pattern such as "*" that would match it.
  return !name.isEmpty() && expression_.match(name).hasMatch();
}

QString FileNameExtension(const QString& name) {
  for (qsizetype i = name.size() - 1; i >= 0; --i) {
    if (name[i] == u'.') return name.mid(i);
    // The search stops at a separator, so "dir.d/file" has no extension rather than ".d/file".
    if (IsPartSeparator(name[i])) break;
  }
  return {};
}

QString FileNameLastPart(const QString& name) { return name.mid(LastPartSeparator(name) + 1); }

QString FileNameFolderPart(const QString& name) { return name.left(LastPartSeparator(name) + 1); }

QString DecodeAnsiBytes(QByteArrayView bytes) {
  const ByteTable& table = CurrentByteTable();
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = QChar(table[uchar(bytes[i])]);
  return text;
}
