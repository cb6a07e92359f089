/*
 * Turns script file bytes into text and back. On load it detects the encoding and records it in a
 * TextFileFormat, which EncodeInFormat uses on save to reproduce it. Each single-byte code page is
 * built once, on first use, into a pair of lookup tables by asking iconv about every byte, and
 * AnsiCodePage chooses which pair both directions use. Decoding never fails: a byte-order mark
 * takes precedence, then valid UTF-8, then the code page. Encoding to the code page is checked by
 * decoding the result again.
 */
#include "engine/text_codec.h"

#include <iconv.h>

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>

#include "engine/messages.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One code page as a byte-to-character table and its reverse. The code pages are single-byte,
// so asking iconv once per byte gives the whole mapping; undefined bytes keep their Latin-1
// value, which is also what Windows does and lets them survive a round trip.
struct CodePage {
  std::array<char16_t, 256> toUnicode{};
  QHash<char16_t, char> fromUnicode;

  explicit CodePage(const char* iconvName) {
    // Every entry starts as its own value, so bytes 0-127, and any byte that iconv rejects or
    // turns into more than one UTF-16 unit, keep that value.
    for (int b = 0; b < 256; ++b) toUnicode[b] = char16_t(b);
    iconv_t cd = iconv_open("UTF-16LE", iconvName);
    if (cd != iconv_t(-1)) {
      for (int b = 128; b < 256; ++b) {
        char in = char(b);
        unsigned char out[4];
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        // outLeft == 2 means exactly one UTF-16 unit came out, and it is assembled little-endian.
        // A failure or a surrogate pair keeps the default.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 2)
          toUnicode[b] = char16_t(out[0] | (out[1] << 8));
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset after a failed conversion
      }
      iconv_close(cd);
    }
    // The loop runs from 255 down and insert overwrites, so a character that several bytes map to
    // ends up encoded as the lowest of those bytes.
    for (int b = 255; b >= 0; --b) fromUnicode.insert(toUnicode[b], char(b));
  }
};

const CodePage& CurrentCodePage() {
  // Both tables are built on first use and kept for the rest of the process, so changing the
  // language switches tables without rebuilding them.
  static const CodePage cp1251("CP1251");
  static const CodePage cp1252("CP1252");
  return AnsiCodePage() == 1251 ? cp1251 : cp1252;
}

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LEMark("\xFF\xFE", 2);
const QByteArray kUtf16BEMark("\xFE\xFF", 2);

QString DecodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  return decoder.decode(bytes);
}

}  // namespace

int AnsiCodePage() {
  return LanguageIndex() == 1 ? 1251 : 1252;
}

QString DecodeScriptBytes(const QByteArray& bytes, TextFileFormat* format) {
  using Encoding = TextFileFormat::Encoding;
  TextFileFormat found;
  QString text;
  const QByteArrayView view(bytes);
  found.byteOrderMark = true;
  if (view.startsWith(kUtf8Mark)) {
    text = DecodeWith(QStringConverter::Utf8, view.sliced(3));
  } else if (view.startsWith(kUtf16LEMark)) {
    found.encoding = Encoding::Utf16LE;
    text = DecodeWith(QStringConverter::Utf16LE, view.sliced(2));
  } else if (view.startsWith(kUtf16BEMark)) {
    found.encoding = Encoding::Utf16BE;
    text = DecodeWith(QStringConverter::Utf16BE, view.sliced(2));
  } else {
    found.byteOrderMark = false;
    if (view.isValidUtf8()) {
      text = QString::fromUtf8(view);
    } else {
      found.encoding = Encoding::Ansi;
      const CodePage& cp = CurrentCodePage();
      // Single-byte decoding yields exactly one QChar per byte, so the string is sized once and
      // filled in place.
      text.resize(bytes.size());
      QChar* out = text.data();
      for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = QChar(cp.toUnicode[uchar(bytes[i])]);
    }
  }
  if (format) {
    const auto isBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    const qsizetype first = std::find_if(text.cbegin(), text.cend(), isBreak) - text.cbegin();
    if (first < text.size()) {
      // A CR directly followed by LF counts as one break. A lone CR or LF is recorded as it is.
      const bool crLf = text[first] == u'\r' && first + 1 < text.size() && text[first + 1] == u'\n';
      found.lineBreak = crLf ? u"\r\n"_s : QString(text[first]);
      // finalLineBreak is only set when some break was found; a text with no break keeps false.
      found.finalLineBreak = isBreak(text.back());
    }
    *format = found;
  }
  return text;
}

QByteArray EncodeInFormat(const QString& text, const TextFileFormat& format) {
  using Encoding = TextFileFormat::Encoding;
  QByteArray bytes;
  switch (format.encoding) {
    case Encoding::Ansi:
      bytes = EncodeAnsi(text);
      // Decoding the bytes again must give back the same text. The check fails when a character
      // became "?", and also when the code-page bytes happen to form valid UTF-8, which would be
      // read as UTF-8. In either case the text is written as UTF-8.
      if (DecodeScriptBytes(bytes) == text) return bytes;
      return text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
      const bool little = format.encoding == Encoding::Utf16LE;
      if (format.byteOrderMark) bytes = little ? kUtf16LEMark : kUtf16BEMark;
      QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
      return bytes + QByteArray(encoder.encode(text));
    }
    case Encoding::Utf8:
      if (format.byteOrderMark) bytes = kUtf8Mark;
      return bytes + text.toUtf8();
  }
  return bytes;
}

QByteArray EncodeAnsi(const QString& text) {
  const CodePage& cp = CurrentCodePage();
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A pair of surrogates is one character outside every code page: one "?".
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    bytes += cp.fromUnicode.value(c.unicode(), '?');
  }
  return bytes;
}
