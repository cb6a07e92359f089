// Names interned once: every variable's name gets a number of its own, the same for every way of
// writing its ASCII letters, so that a table keeps a cell per name instead of comparing names
// along a list. Only variables' names are interned (a script that reads ever new names in texts
// it builds must not grow the table without end); symbols are never taken back: a number
// always stands for one name.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

using SymbolId = std::int32_t;
inline constexpr SymbolId kNoSymbol = -1;

// The symbol of the name, made when the name is met for the first time.
SymbolId InternName(QStringView name);
// The symbol of the name when it was met before; kNoSymbol otherwise.
SymbolId FindSymbol(QStringView name);
// How many symbols there are: it changes whenever a name gets one.
std::size_t SymbolCount();
