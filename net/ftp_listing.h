// The names of one type ("file" or "dir") in a directory listing: MLSD lines of facts, or the
// LIST lines of servers without MLSD, written like `ls -l` or like IIS.
#pragma once

#include <QByteArray>
#include <QString>

enum class ListingFormat {
  Facts,  // MLSD: "type=file;size=10;modify=...; name"
  Lines,  // LIST: "-rw-r--r-- 1 ftp ftp 10 Jan  5 12:00 name", "01-05-24  12:00PM  10 name"
};

// Each name followed by CR LF. A line's bytes are read as UTF-8, or in the 8-bit code page
// when they are not valid UTF-8 (a server that keeps names in a code page). Facts: the type is
// the "type=" fact (a line without it may begin with the type), the name the text after the
// last ";". Lines: "-" and "d" entries of `ls -l` lines in any of their date forms, sized and
// "<DIR>" entries of IIS lines; links, devices, "." and ".." are of neither type, and lines of
// other forms ("total 8") are passed over. Names are trimmed and cut at 9999 characters.
QString ListedNames(const QByteArray& listing, ListingFormat format, QStringView type);
