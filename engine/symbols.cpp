/*
 * Interns names into dense numbers held in one process-wide map whose hash and equality ignore the
 * case of ASCII letters, so "abc" and "ABC" share a number. InternName gives each new name the
 * map's size before inserting it, so numbers run 0, 1, 2 in the order names are first met.
 * FindSymbol only looks names up and never inserts.
 */
#include "engine/symbols.h"

#include <unordered_map>

#include "engine/names.h"

namespace {

// Hash and equality that fold the ASCII letters, as SameName compares; a view finds a QString
// key without a copy.
struct FoldedHash {
  using is_transparent = void;
  std::size_t operator()(QStringView name) const {
    std::size_t h = 0xcbf29ce484222325ull;
    for (const QChar c : name) {
      char16_t u = c.unicode();
      if (u >= 'a' && u <= 'z') u = char16_t(u - 'a' + 'A');
      h = (h ^ u) * 0x100000001b3ull;
    }
    return h;
  }
  std::size_t operator()(const QString& name) const { return (*this)(QStringView(name)); }
};
struct FoldedEqual {
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const { return SameName(a, b); }
};

std::unordered_map<QString, SymbolId, FoldedHash, FoldedEqual>& Symbols() {
  static std::unordered_map<QString, SymbolId, FoldedHash, FoldedEqual> symbols;
  return symbols;
}

}  // namespace

SymbolId FindSymbol(QStringView name) {
  const auto& symbols = Symbols();
  const auto found = symbols.find(name);
  return found == symbols.end() ? kNoSymbol : found->second;
}

std::size_t SymbolCount() { return Symbols().size(); }

SymbolId InternName(QStringView name) {
  auto& symbols = Symbols();
  if (const auto found = symbols.find(name); found != symbols.end()) return found->second;
  // The size before insertion becomes the new number: with 3 names stored, the next one gets 3.
  // Nothing is ever erased, so no number is handed out twice.
  const SymbolId id = SymbolId(symbols.size());
  symbols.emplace(name.toString(), id);
  return id;
}
