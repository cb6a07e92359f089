// Readable QString values in GoogleTest failure messages (found by argument-dependent lookup,
// so it stands in Qt's namespace).
#pragma once

#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
