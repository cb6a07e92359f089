// Decoding script bytes (byte-order mark, UTF-8, or the Windows code page of the interface
// language) and encoding text in that code page.
#pragma once

#include <QByteArray>
#include <QString>

// 1251 (Cyrillic) when the interface language is Russian, else 1252 (Western).
int AnsiCodePage();

// How a text file stores its text, so that saving it writes it back as it came. The default is
// a new file's: UTF-8 without a byte-order mark, LF.
struct TextFileFormat {
  enum class Encoding { Utf8, Utf16LE, Utf16BE, Ansi };
  Encoding encoding = Encoding::Utf8;
  bool byteOrderMark = false;
  QString lineBreak;            // the first line break of the text: CR LF, LF or CR; empty if none
  bool finalLineBreak = false;  // the text ends with a line break
};

// A byte-order mark names the encoding (UTF-8, UTF-16LE, UTF-16BE) and is dropped; without
// one, valid UTF-8 is UTF-8 and anything else is in AnsiCodePage(). Every byte decodes: bytes
// the code page leaves undefined become the character with the same Latin-1 value. *format,
// when given, receives how the bytes stored the text.
QString DecodeScriptBytes(const QByteArray& bytes, TextFileFormat* format = nullptr);

// The text in the format's encoding, after its byte-order mark if it has one. A text that
// AnsiCodePage() cannot hold whole is written as UTF-8 instead, so that no character is lost.
QByteArray EncodeInFormat(const QString& text, const TextFileFormat& format);

// The text in AnsiCodePage(); characters the code page lacks become "?".
QByteArray EncodeAnsi(const QString& text);
