// General functions: file.
//
// Text files in three character sets, files of bytes and of little-endian doubles, deletion,
// opening with the desktop's application, folder listings and the parts of a file name.
// Writes go through engine/file_writing: a failed replacing write leaves the old file as it was,
// a failed append is cut back to the old length.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <new>
#include <span>

#include "engine/byte_buffer.h"
#include "engine/constants.h"
#include "engine/engine_api.h"
#include "engine/file_writing.h"
#include "engine/message_numbers.h"
#include "engine/names.h"
#include "engine/text_codec.h"
#include "engine/word_reader.h"
#include "functions/file_paths.h"
#include "functions/general_unit.h"
#include "unit_support/child_log.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kMaxTextLength = 20000000;
constexpr qint64 kChunkBytes = qint64(1) << 20;
constexpr qint64 kDoubleSize = 8;

// ---- Character sets ---------------------------------------------------------------------------

enum class CharSet { Ansi, Utf8, Utf16, Unknown };

// UTF-8 that File_WriteStr writes with a byte-order mark also into a new file.
const QString kUtf8WithMark = u"UTF8BOM"_s;

CharSet CharSetNamed(const QString& name) {
  if (name == u"ANSI"_s) return CharSet::Ansi;
  if (name == u"UTF8"_s || name == kUtf8WithMark) return CharSet::Utf8;
  if (name == u"UTF16"_s) return CharSet::Utf16;
  return CharSet::Unknown;
}

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16Mark("\xFF\xFE", 2);

// Decoding never drops a second mark: only the one the caller skipped is special.
QString DecodeUnicode(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless |
                                       QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

// A mark of the file's own set is skipped; any other mark is text.
QString DecodeText(QByteArrayView bytes, CharSet set) {
  switch (set) {
    case CharSet::Utf8:
      if (bytes.startsWith(kUtf8Mark)) bytes = bytes.sliced(kUtf8Mark.size());
      return DecodeUnicode(QStringConverter::Utf8, bytes);
    case CharSet::Utf16:
      if (bytes.startsWith(kUtf16Mark)) bytes = bytes.sliced(kUtf16Mark.size());
      if (bytes.size() % 2) bytes.chop(1);
      return DecodeUnicode(QStringConverter::Utf16LE, bytes);
    default:
      return DecodeAnsiBytes(bytes);
  }
}

QByteArray EncodeText(const QString& text, CharSet set) {
  switch (set) {
    case CharSet::Utf8:
      return text.toUtf8();
    case CharSet::Utf16: {
      QByteArray bytes(text.size() * 2, Qt::Uninitialized);
      qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
      return bytes;
    }
    default:
      return EncodeAnsi(text);
  }
}

// The most bytes that can feed the first kMaxTextLength + 2 characters of a file's text (a
// character takes at most 4 bytes of UTF-8 or 2 of UTF-16), with room for the mark.
qint64 TextReadLimit(CharSet set) {
  const qint64 characters = kMaxTextLength + 2;
  switch (set) {
    case CharSet::Utf8: return 4 * characters + kUtf8Mark.size();
    case CharSet::Utf16: return 2 * characters + kUtf16Mark.size();
    default: return characters;
  }
}

// Every line break (CR LF, lone CR, lone LF) becomes CR LF, and a text that does not end with
// a break gets one, as splitting into lines and joining them with a break after each does.
QString JoinLines(QStringView text) {
  QString out;
  out.reserve(text.size() + text.size() / 32 + 2);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r') {
      out += u"\r\n"_s;
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      out += u"\r\n"_s;
    } else {
      out += c;
    }
  }
  if (!out.isEmpty() && !out.endsWith(u'\n')) out += u"\r\n"_s;
  return out;
}

// ---- Files ------------------------------------------------------------------------------------

bool IsExistingFile(const QString& path) { return QFileInfo(path).isFile(); }

bool StartsWithUtf8Mark(const QString& path) {
  QFile file(path);
  return IsExistingFile(path) && file.open(QIODevice::ReadOnly) && file.read(kUtf8Mark.size()) == kUtf8Mark;
}

bool CopyBytes(QFile& from, QIODevice& to, qint64 count) {
  QByteArray chunk;
  while (count > 0) {
    chunk = from.read(std::min(count, kChunkBytes));
    if (chunk.isEmpty() || to.write(chunk) != chunk.size()) return false;
    count -= chunk.size();
  }
  return true;
}

bool WriteDoubles(QIODevice& to, std::span<const double> values) {
  constexpr qsizetype perChunk = qsizetype(kChunkBytes / kDoubleSize);
  QByteArray chunk;
  for (std::size_t done = 0; done < values.size();) {
    const qsizetype n = qsizetype(std::min<std::size_t>(values.size() - done, perChunk));
    chunk.resize(n * kDoubleSize);
    qToLittleEndian<double>(values.data() + done, n, chunk.data());
    if (to.write(chunk) != chunk.size()) return false;
    done += std::size_t(n);
  }
  return true;
}

// Creates an empty file where none is; an existing file is left alone.
void CreateEmptyFile(const QString& path) {
  if (QFileInfo::exists(path)) return;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.close();
}

// ---- Arguments and result arrays --------------------------------------------------------------

// An integer given as the argument's text (decimal, or hexadecimal after "$"); a text that is
// not an integer ends the step with the conversion error.
int IntegerText(const GeneralCall& call, int n) { return TextToInteger(call.text(n)); }

void FailArrayTooLarge(GeneralCall& call) {
  call.fail(msg::kCannotCreateArray, {NewResultArrayName()});
}

// ---- Text files -------------------------------------------------------------------------------

void ReadStr(GeneralCall& call) {
  const QString setName = call.has(1) ? AsciiUpper(call.text(1)) : u"ANSI"_s;
  const QString path = ResolveDataFileName(call.text(0));
  if (!IsExistingFile(path)) return call.fail(msg::kInvalidFileName, {path});
  const CharSet set = CharSetNamed(setName);
  if (set == CharSet::Unknown)
    return call.fail(msg::kUnintendedEncoding, {u"ReadFromFile"_s, setName});

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return call.fail(msg::kInvalidFileName, {path});
  QString text;
  try {
    const QByteArray bytes = file.read(std::min(file.size(), TextReadLimit(set)));
    if (file.error() != QFileDevice::NoError) return call.fail(msg::kInvalidFileName, {path});
    text = JoinLines(DecodeText(bytes, set));
    if (text.size() > kMaxTextLength) text = JoinLines(QStringView(text).left(kMaxTextLength));
  } catch (const std::bad_alloc&) {
    return call.fail(msg::kInvalidFileName, {path});
  }
  if (text.endsWith(u"\r\n"_s)) text.chop(2);
  call.setText(text);
}

void WriteStr(GeneralCall& call) {
  const QString path = ResolveDataFileName(call.text(0));
  const qint64 append = call.integerOr(2, 0);
  const QString setName = call.has(3) ? call.text(3) : u"ANSI"_s;
  const CharSet set = CharSetNamed(setName);
  const bool inPlace = append == 1 && IsExistingFile(path);

  if (set == CharSet::Unknown) {
    // Nothing is written; an existing file keeps its content.
    if (!inPlace) CreateEmptyFile(path);
    return call.fail(msg::kUnintendedEncoding, {u"WriteToFile"_s, setName});
  }
  bool written = false;
  try {
    QByteArray bytes;
    // UTF-8 has a mark only where the file had one or the script asks for it: the Linux way.
    if (!inPlace && set == CharSet::Utf8 && (setName == kUtf8WithMark || StartsWithUtf8Mark(path)))
      bytes = kUtf8Mark;
    if (!inPlace && set == CharSet::Utf16) bytes = kUtf16Mark;
    bytes += EncodeText(call.text(1), set);
    const auto fill = [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); };
    written = inPlace ? AppendToFile(path, fill) : ReplaceFileContents(path, fill);
  } catch (const std::bad_alloc&) {
    written = false;
  }
  if (!written) call.fail(msg::kInvalidFileName, {path});
}

// ---- Byte and number files --------------------------------------------------------------------

void ReadBinary(GeneralCall& call) {
  const QString path = ResolveDataFileName(call.text(0));
  const int start = call.has(1) ? IntegerText(call, 1) : 0;
  if (!IsExistingFile(path)) return call.fail(msg::kInvalidFileName, {path});
  const qint64 available = QFileInfo(path).size() - start;
  if (start < 0 || available <= 0) return call.fail(msg::kReadPastEnd, {start, path});
  if (available > kMaxArrayElements) return FailArrayTooLarge(call);

  ReadFileBytes(path, start);
  if (call.failed()) return;
  const QByteArray& bytes = SharedByteBuffer();
  const int index = call.newArray({int(bytes.size())}, wkFloat);
  if (index == 0) return;
  const std::span<double> values = ArrayFloats(index);
  for (qsizetype i = 0; i < bytes.size(); ++i) values[std::size_t(i)] = uchar(bytes[i]);
}

void ReadFloat(GeneralCall& call) {
  const QString path = ResolveDataFileName(call.text(0));
  const int start = call.has(1) ? IntegerText(call, 1) : 0;
  QFile file(path);
  if (!IsExistingFile(path) || !file.open(QIODevice::ReadOnly))
    return call.fail(msg::kInvalidFileName, {path});
  const qint64 available = file.size() / kDoubleSize - start;
  if (start < 0 || available < 1) return call.fail(msg::kReadPastEnd, {start, path});

  QList<qint64> dims{call.has(2) ? qint64(IntegerText(call, 2)) : available};
  for (int n = 3; n <= 5 && call.has(n); ++n) dims << IntegerText(call, n);
  qint64 total = 1;
  bool negative = false;
  for (qint64 d : dims) {
    if (d < 0) negative = true;
    else if (total <= kMaxArrayElements) total *= d;
  }
  if (!negative && total > kMaxArrayElements) return FailArrayTooLarge(call);
  QList<int> sizes;
  for (qint64 d : dims) sizes << int(d);  // a negative size is refused by the declaration
  const int index = call.newArray(sizes, wkFloat);
  if (index == 0) return;

  const std::span<double> values = ArrayFloats(index);
  const qint64 count = std::min<qint64>(available, qint64(values.size()));
  if (!file.seek(start * kDoubleSize)) return;
  constexpr qint64 perChunk = kChunkBytes / kDoubleSize;
  for (qint64 done = 0; done < count;) {
    const QByteArray chunk = file.read(std::min(count - done, perChunk) * kDoubleSize);
    const qint64 n = chunk.size() / kDoubleSize;
    if (n == 0) break;  // the file got shorter meanwhile: the rest stays 0
    qFromLittleEndian<double>(chunk.constData(), n, values.data() + done);
    done += n;
  }
}

void WriteFloat(GeneralCall& call) {
  const QString path = ResolveDataFileName(call.text(0));
  const int start = call.has(2) ? IntegerText(call, 2) : -1;
  const QString arrayName = call.text(1);
  const int index = FindArrayNamed(arrayName);
  if (index == 0) return call.fail(msg::kParameterMustBeArray, {arrayName});
  if (ArrayFactsOf(index).kind != wkFloat) return call.fail(msg::kArrayMustBeFloat, {arrayName});
  const std::span<const double> values = ArrayFloats(index);

  // A new file is made by the write itself, so that a write that fails leaves none behind.
  const bool isNew = !QFileInfo::exists(path);
  QFile old(path);
  if (!isNew && (!IsExistingFile(path) || !old.open(QIODevice::ReadOnly)))
    return call.fail(msg::kInvalidFileName, {path});
  const qint64 oldSize = isNew ? 0 : old.size();
  const qint64 count = oldSize / kDoubleSize;
  if (start > count) {
    if (isNew) CreateEmptyFile(path);  // the new file is made empty before the position is checked
    return call.fail(msg::kWritePastEnd, {start, path});
  }
  const qint64 position = start >= 1 ? start * kDoubleSize : start == -1 ? count * kDoubleSize : 0;
  const qint64 end = position + qint64(values.size()) * kDoubleSize;

  const auto writeValues = [&values](QIODevice& out) { return WriteDoubles(out, values); };
  bool written;
  if (isNew) {
    written = ReplaceFileContents(path, writeValues);
  } else if (position == oldSize) {
    old.close();
    written = AppendToFile(path, writeValues);
  } else {
    written = ReplaceFileContents(path, [&](QIODevice& out) {
      if (!CopyBytes(old, out, position) || !writeValues(out)) return false;
      if (end >= oldSize) return true;
      return old.seek(end) && CopyBytes(old, out, oldSize - end);
    });
  }
  if (!written) call.fail(msg::kInvalidFileName, {path});
}

void Delete(GeneralCall& call) {
  const QString path = ResolveDataFileName(call.text(0));
  const bool reportFailures = call.integerOr(1, 0) == 1;
  if (IsExistingFile(path)) {
    // A deletion the system refuses (a read-only disk, a folder without the write right) is
    // reported, with the system's message for a refused access, only when the script asks for
    // messages: a script that asked and went on as if the file were gone would act on a lie.
    if (!QFile::remove(path) && reportFailures) call.fail(msg::kAccessDenied);
    return;
  }
  if (reportFailures) call.fail(msg::kFileNotFound);
}

// ---- The desktop ------------------------------------------------------------------------------

// The desktop opener takes no window mode, so the second argument has no effect here. The
// failures the opener would meet are found before it is started, and reported with the
// messages of the matching system codes.
void OpenFile(GeneralCall& call) {
  const QFileInfo file(ResolveOpenFileName(call.text(0)));
  if (!file.exists())
    return call.fail(QFileInfo(file.absolutePath()).isDir() ? msg::kFileNotFound
                                                            : msg::kPathNotFound);
  if (!file.isReadable()) return call.fail(msg::kAccessDenied);
  QProcess opener;
  opener.setProgram(u"xdg-open"_s);
  opener.setArguments({file.absoluteFilePath()});
  LogChildOutput(opener);
  if (!opener.startDetached()) return call.fail(msg::kNoAssociation);
  call.setBool(true);
}

void ScanDir(GeneralCall& call) {
  const ListingTarget target = ListingTargetOf(call.text(0), call.has(1) ? call.text(1) : u"*.*"_s);
  const qint64 filter = call.integerOr(2, 0);
  const bool showTime = call.integerOr(3, 0) != 0;

  QFileInfoList taken;
  if (filter == 0 || filter == 1) {
    const FilePattern pattern(target.pattern);
    const QFileInfoList entries = QDir(target.folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries)
      if (pattern.matches(entry.fileName()) && (filter == 0 ? entry.isFile() : entry.isDir()))
        taken << entry;
  }
  if (taken.size() * (showTime ? 2 : 1) > kMaxArrayElements) return FailArrayTooLarge(call);

  const QString name =
      u"DIR"_s + QDateTime::currentDateTime().toString(u"yyMMddhhmmsszzz"_s);
  QList<int> sizes{int(taken.size())};
  if (showTime) sizes << 2;
  const int index = call.declareArray(name, sizes, wkString);
  if (index == 0) return;
  call.setArray(name);
  const std::span<QString> cells = ArrayStrings(index);
  for (qsizetype i = 0; i < taken.size(); ++i) {
    if (showTime) {
      cells[std::size_t(2 * i)] = taken[i].fileName();
      cells[std::size_t(2 * i + 1)] =
          taken[i].lastModified().toLocalTime().toString(u"yyyy.MM.dd HH:mm:ss"_s);
    } else {
      cells[std::size_t(i)] = taken[i].fileName();
    }
  }
}

// ---- Name parts -------------------------------------------------------------------------------

void ExtractExt(GeneralCall& call) { call.setText(FileNameExtension(call.text(0))); }
void ExtractName(GeneralCall& call) { call.setText(FileNameLastPart(call.text(0))); }
void ExtractPath(GeneralCall& call) { call.setText(FileNameFolderPart(call.text(0))); }

constexpr UnitFunctionEntry kFileFunctions[] = {
    {u"File_ReadStr", ReadStr},         {u"File_WriteStr", WriteStr},
    {u"File_ReadBinary", ReadBinary},   {u"File_ReadFloat", ReadFloat},
    {u"File_WriteFloat", WriteFloat},   {u"File_Delete", Delete},
    {u"OS_OpenFile", OpenFile},         {u"ScanDir", ScanDir},
    {u"File_ExtractExt", ExtractExt},   {u"File_ExtractName", ExtractName},
    {u"File_ExtractPath", ExtractPath},
};

}  // namespace

std::span<const UnitFunctionEntry> FileFunctions() { return kFileFunctions; }
