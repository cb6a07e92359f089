// General functions: array sizes, construction, row and column selection, sorting, filtering
// and deletion.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "engine/engine_api.h"
#include "engine/message_numbers.h"
#include "engine/number_text.h"
#include "functions/array_source.h"
#include "functions/general_unit.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// The element at a row-major position as a number (string arrays are not read this way).
double NumberAt(const ArraySource& s, qint64 i) {
  // Only int and float arrays are read here, and i must be below the element count.
  return s.type == wkInt ? double(s.P->ints[std::size_t(i)]) : s.P->floats[std::size_t(i)];
}

// ---- Sizes --------------------------------------------------------------------------------------

void ArrayLength(GeneralCall& call) {
  ArraySource s;
  // count is the total number of elements across all dimensions.
  if (TakeArray(call, 0, s)) call.setSystemNumber(double(s.count));
}

// Dim1 ... Dim4: the dimension is the digit in the function's name.
void Dim(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  // "Dim3" gives k = 3, and a name of three characters or fewer gives 1. A non-digit gives -1,
  // which falls outside 1..kMaxArrayDimensions and yields 0.
  const int k = call.name().size() > 3 ? call.name()[3].digitValue() : 1;
  call.setSystemNumber(k >= 1 && k <= kMaxArrayDimensions ? double(s.d(k)) : 0.0);
}

// ---- Construction -------------------------------------------------------------------------------

// Array2, Array3, Array4: a float array declared with the arguments' texts as initial values,
// so each value is the one its text shows. A text that is no plain number (a system-form text
// with a decimal comma, an infinite value) is replaced by the value's own number text, or
// stored directly after the declaration when not finite.
void SmallArray(GeneralCall& call, int size) {
  QStringList texts;
  std::vector<std::pair<int, double>> direct;
  for (int n = 0; n < size; ++n) {
    const QString t = call.has(n) ? call.text(n).trimmed() : QString();
    const double value = call.has(n) ? call.number(n) : 0.0;
    double parsed = 0;
    // A text is kept only when it parses, is finite and has no comma. "2.5" stays as it is, while
    // "2,5" is replaced by the NumberText of its number. A missing argument falls to the number 0.
    if (ParseNumberText(t, parsed) && std::isfinite(parsed) && !t.contains(u',')) {
      texts << t;
    } else if (std::isfinite(value)) {
      texts << NumberText(value);
    } else {
      texts << u"0"_s;
      // An infinite or NaN number is first written as "0" and then stored directly by position
      // once the array exists.
      direct.emplace_back(n, value);
    }
  }
  const QString name = NewResultArrayName();
  const int index = DeclareFloatArrayFromTexts(name, texts);
  // An index of 0 means the declaration failed, and no result is set.
  if (index == 0) return;
  const std::span<double> elements = ArrayFloats(index);
  for (const auto& [n, value] : direct) elements[std::size_t(n)] = value;
  call.setArray(name);
}

void Array2(GeneralCall& call) { SmallArray(call, 2); }
void Array3(GeneralCall& call) { SmallArray(call, 3); }
void Array4(GeneralCall& call) { SmallArray(call, 4); }

// ---- Rows and columns ---------------------------------------------------------------------------

void ArrayRow(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  // Both dimensions must be at least 2, so a 1×N or N×1 array is refused.
  if (!(s.d(1) >= 2 && s.d(2) >= 2 && s.d(3) == 0 && s.d(4) == 0))
    return call.fail(msg::kMustBeTwoDimensional, {s.name});
  const qint64 row = call.integerOr(1, 0);
  if (row < 1 || row > s.d(1)) return call.fail(msg::kIncorrectParameters, {call.name().toLower()});
  // In row-major order row r starts at (r-1)*cols, so row 2 of a 3×4 array covers elements 4 to 7.
  const qint64 cols = s.d(2), from = (row - 1) * cols;
  if (s.type == wkString) {
    const int index = call.newArray({int(cols)}, wkString);
    if (index == 0) return;
    std::copy_n(s.P->strings.begin() + from, cols, ArrayStrings(index).begin());
    return;
  }
  // Int and float sources both give a float row, read through NumberAt.
  const int index = call.newArray({int(cols)}, wkFloat);
  if (index == 0) return;
  const std::span<double> out = ArrayFloats(index);
  for (qint64 c = 0; c < cols; ++c) out[std::size_t(c)] = NumberAt(s, from + c);
}

void ArrayCol(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  if (!(s.d(1) >= 2 && s.d(2) >= 2 && s.d(3) == 0 && s.d(4) == 0))
    return call.fail(msg::kMustBeTwoDimensional, {s.name});
  const qint64 col = call.integerOr(1, 0);
  // Only float arrays give a column; int and string arrays are refused as incorrect parameters.
  if (col < 1 || col > s.d(2) || s.type != wkFloat)
    return call.fail(msg::kIncorrectParameters, {call.name().toLower()});
  const qint64 rows = s.d(1), cols = s.d(2);
  const int index = call.newArray({int(rows)}, wkFloat);
  if (index == 0) return;
  const std::span<double> out = ArrayFloats(index);
  // Column col of row r is element r*cols + col-1, so column 2 of a 3×4 array reads elements 1, 5
  // and 9.
  for (qint64 r = 0; r < rows; ++r) out[std::size_t(r)] = s.P->floats[std::size_t(r * cols + col - 1)];
}

// The checks shared by the two look-ups by name; returns the 0-based matching row or -1.
bool FindRowByName(GeneralCall& call, const ArraySource& s, qint64 col, qint64 col1, qint64& found) {
  // Unlike row selection, a single row is enough here, but the array needs at least two columns
  // and must hold strings.
  if (!(s.d(1) >= 1 && s.d(2) >= 2 && s.d(3) == 0 && s.d(4) == 0)) {
    call.fail(msg::kMustBeTwoDimensional, {s.name});
    return false;
  }
  // A col1 of 0 or less passes this check and means no single column is asked for.
  if (col < 1 || col > s.d(2) || col1 > s.d(2) || s.type != wkString) {
    call.fail(msg::kIncorrectParameters, {call.name().toLower()});
    return false;
  }
  const QString key = call.has(1) ? call.text(1) : QString();
  const std::vector<QString>& e = s.P->strings;
  const qint64 cols = s.d(2);
  found = -1;
  for (qint64 r = 0; r < s.d(1); ++r)
    if (e[std::size_t(r * cols + col - 1)] == key) {
      found = r;
      break;
    }
  return true;
}

void ArrayRowByName(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  // The search column defaults to 1 and the result column to 0; 0 asks for the whole row.
  const qint64 col = call.integerOr(2, 1), col1 = call.integerOr(3, 0);
  qint64 row = -1;
  if (!FindRowByName(call, s, col, col1, row)) return;
  const qint64 cols = s.d(2);
  if (col1 >= 1) {
    // With a result column, only that cell is returned, or an empty text when no row matched.
    call.setText(row < 0 ? QString() : s.P->strings[std::size_t(row * cols + col1 - 1)]);
    return;
  }
  const int index = call.newArray({int(cols)}, wkString);
  // When no row matched, the new array is left as newArray created it.
  if (index == 0 || row < 0) return;
  std::copy_n(s.P->strings.begin() + row * cols, cols, ArrayStrings(index).begin());
}

void ArrayRowNumberByName(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  qint64 row = -1;
  // The row number is 1-based, and it is 0 when no row matched because found stays -1.
  if (FindRowByName(call, s, call.integerOr(2, 1), 0, row)) call.setNumber(double(row + 1));
}

// ---- Filtering ----------------------------------------------------------------------------------

void ArrayFilter(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  const qint64 col = call.integerOr(2, 1);
  // Options default to "i", so case is ignored unless an options text is given without i.
  const QString options = call.has(3) ? call.text(3).toLower() : u"i"_s;
  if (s.type != wkString) return call.fail(msg::kArrayMustBeString, {s.name});
  // At least two rows are required.
  if (!(s.d(1) >= 2 && s.d(2) >= 1 && s.d(3) == 0 && s.d(4) == 0))
    return call.fail(msg::kMustBeTwoDimensional, {s.name});
  if (col < 1 || col > s.d(2)) return call.fail(msg::kIncorrectParameters, {call.name()});

  const bool ignoreCase = options.contains(u'i');
  const QString given = call.has(1) ? call.text(1) : QString();
  const QString filter = ignoreCase ? given.toUpper() : given;
  const std::vector<QString>& e = s.P->strings;
  const qint64 rows = s.d(1), cols = s.d(2);
  std::vector<qint64> kept;
  try {
    for (qint64 r = 0; r < rows; ++r) {
      const QString& cell = e[std::size_t(r * cols + col - 1)];
      // A row is kept when the chosen column contains the filter text. An empty filter matches
      // every row.
      if (ignoreCase ? cell.toUpper().contains(filter) : cell.contains(filter)) kept.push_back(r);
    }
  } catch (const std::bad_alloc&) {
    return call.fail(msg::kCannotCreateArray, {s.name});
  }
  // The result has one row per match and every column of the source; with no match it has zero
  // rows.
  const int index = call.newArray({int(kept.size()), int(cols)}, wkString);
  if (index == 0) return;
  auto out = ArrayStrings(index).begin();
  // Whole rows are copied in source order, each one placed after the previous.
  for (qint64 r : kept) out = std::copy_n(e.begin() + r * cols, cols, out);
}

// ---- Sorting ------------------------------------------------------------------------------------

// Ascending order of float keys; NaN keys come after every number.
bool FloatBefore(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

// A text key with its first four UTF-16 code units packed so that comparing the numbers orders
// the texts as comparing them would (a shorter text is padded with the smallest code unit);
// equal prefixes are decided by the whole texts.
struct TextKey {
  std::uint64_t prefix;
  std::int32_t row;
  const QString* text;
};

std::uint64_t PrefixOf(const QString& text) {
  std::uint64_t prefix = 0;
  // Four 16-bit units fill the 64 bits, with the first unit highest. "AB" packs A, B, 0, 0, so it
  // sorts before "ABC", which packs A, B, C, 0.
  for (qsizetype i = 0; i < 4; ++i) prefix = (prefix << 16) | (i < text.size() ? text[i].unicode() : 0u);
  return prefix;
}

// Compares two texts with equal prefixes by their UTF-16 code units from the fifth on.
int CompareAfterPrefix(const QString& a, const QString& b) {
  const QChar* x = a.constData();
  const QChar* y = b.constData();
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 4; i < n; ++i)
    if (x[i] != y[i]) return x[i].unicode() < y[i].unicode() ? -1 : 1;
  // When the texts are equal up to the shorter length, the shorter text comes first.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void ArraySort(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  const qint64 sortCol = call.integerOr(1, 1);
  // Any nonzero third argument sorts in descending order.
  const bool descending = call.has(2) && call.integer(2) != 0;
  if (!(s.rows() >= 1 && s.d(3) == 0 && s.d(4) == 0))
    return call.fail(msg::kMustBeOneOrTwoDimensional, {s.name});
  const bool twoDim = s.d(2) != 0;
  if (twoDim && sortCol > s.d(2))
    return call.fail(msg::kColumnBeyondArray, {u"Array_Sort"_s, s.d(2)});
  if (!twoDim && sortCol >= 2) return call.fail(msg::kColumnOfVector, {u"Array_Sort"_s});
  if (sortCol < 1) return call.fail(msg::kIncorrectParameters, {u"Array_Sort"_s});
  if (s.type != wkString && s.type != wkFloat) return;

  // width is the column count (1 for a vector) and key is the 0-based sort column.
  const qint64 rows = s.rows(), width = twoDim ? s.d(2) : 1, key = sortCol - 1;
  // order[p] is the source row that lands at position p of the ascending order; equal keys
  // keep their source order.
  std::vector<std::int32_t> order;
  try {
    order.resize(std::size_t(rows));
    if (s.type == wkString) {
      const std::vector<QString>& e = s.P->strings;
      std::vector<TextKey> keys(order.size());
      for (qint64 r = 0; r < rows; ++r) {
        const QString& text = e[std::size_t(r * width + key)];
        keys[std::size_t(r)] = {PrefixOf(text), std::int32_t(r), &text};
      }
      std::sort(keys.begin(), keys.end(), [](const TextKey& a, const TextKey& b) {
        // Most comparisons are settled by one integer compare. Only equal prefixes fall through to
        // the texts and then to the source row, which keeps the order stable.
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const int c = CompareAfterPrefix(*a.text, *b.text);
        return c != 0 ? c < 0 : a.row < b.row;
      });
      for (qint64 p = 0; p < rows; ++p) order[std::size_t(p)] = keys[std::size_t(p)].row;
    } else {
      const std::vector<double>& e = s.P->floats;
      std::vector<std::pair<double, std::int32_t>> keys(order.size());
      for (qint64 r = 0; r < rows; ++r) keys[std::size_t(r)] = {e[std::size_t(r * width + key)], std::int32_t(r)};
      std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        // Testing FloatBefore both ways makes NaN keys equal to each other, so ties among them are
        // also settled by source row.
        if (FloatBefore(a.first, b.first)) return true;
        if (FloatBefore(b.first, a.first)) return false;
        return a.second < b.second;
      });
      for (qint64 p = 0; p < rows; ++p) order[std::size_t(p)] = keys[std::size_t(p)].second;
    }
  } catch (const std::bad_alloc&) {
    return call.fail(msg::kCannotCreateArray, {s.name});
  }

  const QList<int> sizes = twoDim ? QList<int>{int(rows), int(width)} : QList<int>{int(rows)};
  const int index = call.newArray(sizes, s.type);
  if (index == 0) return;
  const std::span<QString> outStrings = ArrayStrings(index);
  const std::span<double> outFloats = ArrayFloats(index);
  for (qint64 p = 0; p < rows; ++p) {
    // Descending order reverses the ascending positions, so rows with equal keys come out in
    // reverse source order.
    const qint64 target = descending ? rows - 1 - p : p;
    // Rows are copied whole: with width 3, source row 2 starts at element 6.
    const std::size_t from = std::size_t(order[std::size_t(p)] * width), to = std::size_t(target * width);
    if (s.type == wkString)
      std::copy_n(s.P->strings.begin() + from, width, outStrings.begin() + to);
    else
      std::copy_n(s.P->floats.begin() + from, width, outFloats.begin() + to);
  }
}

// ---- Deletion -----------------------------------------------------------------------------------

// The argument arrives unevaluated: only a known array name deletes anything.
void ArrayDelete(GeneralCall& call) {
  // Any other kind of argument, such as a string holding an array's name, deletes nothing.
  if (!call.has(0) || call.arg(0).kind != wkArrayName) return;
  DeleteArrayNamed(call.text(0));
}

// Dim1 to Dim4 share one handler, which reads the dimension from the fourth character of the name.
constexpr UnitFunctionEntry kArrayFunctions[] = {
    {u"Array_Length", ArrayLength},
    {u"Dim1", Dim},
    {u"Dim2", Dim},
    {u"Dim3", Dim},
    {u"Dim4", Dim},
    {u"Array2", Array2},
    {u"Array3", Array3},
    {u"Array4", Array4},
    {u"Array_Row", ArrayRow},
    {u"Array_Col", ArrayCol},
    {u"Array_Row_By_Name", ArrayRowByName},
    {u"Array_RowNumber_By_Name", ArrayRowNumberByName},
    {u"Array_Filter", ArrayFilter},
    {u"Array_Sort", ArraySort},
    {u"Array_Delete", ArrayDelete},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const UnitFunctionEntry> ArrayFunctions() { return kArrayFunctions; }
