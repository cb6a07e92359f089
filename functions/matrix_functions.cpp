// General functions: matrices and numeric arrays (minimum and maximum, inversion, determinant,
// products, sums, transposition, duplication).
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "engine/engine_api.h"
#include "engine/evaluator.h"
#include "engine/message_numbers.h"
#include "functions/gauss_jordan.h"
#include "functions/array_source.h"
#include "functions/general_unit.h"

namespace {



// The elements of a number array as doubles: float arrays are read in place, int arrays
// converted. String arrays are refused with the float-type message.
class Numbers {
 public:
  // Float arrays are read in place through data_, so the source's storage must not change while
  // this object is in use. Int arrays are copied into copy_, which this object owns.
  bool read(GeneralCall& call, const ArraySource& s) {
    if (s.type == wkFloat) {
      data_ = s.P->floats.data();
      return true;
    }
    // Any type other than float or int fails here, strings included.
    if (s.type != wkInt) {
      call.fail(msg::kArrayMustBeFloat, {s.name});
      return false;
    }
    try {
      copy_.assign(s.P->ints.begin(), s.P->ints.end());
    } catch (const std::bad_alloc&) {
      call.fail(msg::kCannotCreateArray, {s.name});
      return false;
    }
    data_ = copy_.data();
    return true;
  }
  // No bounds check is done here.
  double operator[](qint64 i) const { return data_[i]; }

 private:
  std::vector<double> copy_;
  const double* data_ = nullptr;
};

// The sizes that declare an array of the same dimensions and element count as `s`.
QList<int> SizesOf(const ArraySource& s) {
  // Trailing zero dimensions are dropped, so dimensions 3, 4, 0, 0 give sizes {3, 4}.
  int last = kMaxArrayDimensions;
  while (last > 0 && s.d(last) == 0) --last;
  QList<int> sizes;
  qint64 product = 1;
  for (int k = 1; k <= last; ++k) {
    sizes << int(s.d(k));
    product *= s.d(k);
  }
  // Without any dimension, or with nonzero dimensions but no elements, a 0 is appended: {3, 4}
  // with count 0 becomes {3, 4, 0}.
  if (sizes.isEmpty() || (s.count == 0 && product != 0)) sizes << 0;
  return sizes;
}

// Declares a float result array and gives its elements; false when the declaration failed (its
// error stands).
bool NewFloats(GeneralCall& call, const QList<int>& sizes, std::span<double>& out) {
  const int index = call.newArray(sizes, wkFloat);
  // An index of 0 means the declaration failed, and newArray has already reported it.
  if (index == 0) return false;
  out = ArrayFloats(index);
  return true;
}

// ---- Minimum and maximum ------------------------------------------------------------------------

void ArrMinMax(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  // Accepts one or two dimensions with at least one row; a one-dimensional array is treated as a
  // single column.
  if (!(s.rows() >= 1 && s.d(3) == 0 && s.d(4) == 0))
    return call.fail(msg::kMustBeOneOrTwoDimensional, {s.name});
  Numbers e;
  if (!e.read(call, s)) return;
  const qint64 rows = s.rows(), cols = s.d(2) == 0 ? 1 : s.d(2);
  std::span<double> out;
  // Result row 0 holds the minima and row 1 the maxima. A single column gives a vector of two:
  // rows 1, 5, 3 give {1, 5}.
  if (!NewFloats(call, cols == 1 ? QList<int>{2} : QList<int>{2, int(cols)}, out)) return;
  for (qint64 c = 0; c < cols; ++c) {
    // Element (r, c) is at r * cols + c in row-major order; each column starts from its row 0.
    double lo = e[c], hi = e[c];
    for (qint64 r = 1; r < rows; ++r) {
      const double v = e[r * cols + c];
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
    out[std::size_t(c)] = lo;
    out[std::size_t(cols + c)] = hi;
  }
}

// ---- Inversion and determinant ------------------------------------------------------------------

// Copies a square matrix argument into `a`; reports the shape messages.
bool SquareMatrix(GeneralCall& call, ArraySource& s, std::vector<double>& a) {
  if (!TakeArray(call, 0, s)) return false;
  if (!s.twoDimensional()) {
    call.fail(msg::kMustBeTwoDimensional, {s.name});
    return false;
  }
  if (s.d(1) != s.d(2)) {
    call.fail(msg::kMatrixNotSquare, {s.name});
    return false;
  }
  Numbers e;
  if (!e.read(call, s)) return false;
  try {
    // The matrix is copied into `a` so that GaussJordan works on the copy and the argument array
    // is left unchanged.
    a.resize(std::size_t(s.count));
  } catch (const std::bad_alloc&) {
    call.fail(msg::kCannotCreateArray, {s.name});
    return false;
  }
  for (qint64 i = 0; i < s.count; ++i) a[std::size_t(i)] = e[i];
  return true;
}

void MatrixInversion(GeneralCall& call) {
  ArraySource s;
  std::vector<double> a;
  if (!SquareMatrix(call, s, a)) return;
  const std::size_t n = std::size_t(s.d(1));
  // GaussJordan leaves the inverse in `a`. It is copied only when the matrix is not singular and
  // the result array can be declared.
  if (GaussJordan(a, n).singular) return call.fail(msg::kSingularMatrix, {s.name});
  std::span<double> out;
  if (NewFloats(call, {int(n), int(n)}, out)) std::copy(a.begin(), a.end(), out.begin());
}

void MatrixDeterminant(GeneralCall& call) {
  ArraySource s;
  std::vector<double> a;
  if (!SquareMatrix(call, s, a)) return;
  // The singular flag is not consulted; the determinant is returned as GaussJordan gives it.
  call.setSystemNumber(GaussJordan(a, std::size_t(s.d(1))).determinant);
}

// ---- Products -----------------------------------------------------------------------------------

void MatrixMultiplication(GeneralCall& call) {
  ArraySource a, b;
  if (!TakeArray(call, 0, a) || !TakeArray(call, 1, b)) return;
  if (!a.twoDimensional()) return call.fail(msg::kMustBeTwoDimensional, {a.name});
  if (!b.twoDimensional()) return call.fail(msg::kMustBeTwoDimensional, {b.name});
  // An m×n by n×q product needs the first matrix's columns to equal the second's rows.
  if (a.d(2) != b.d(1)) return call.fail(msg::kMatrixSizesMismatch);
  Numbers x, y;
  if (!x.read(call, a) || !y.read(call, b)) return;
  const qint64 m = a.d(1), n = a.d(2), q = b.d(2);
  std::span<double> out;
  // The result is m×q. In the i-k-j order below, rows of y and of out are walked in storage order,
  // and each element is accumulated with +=.
  if (!NewFloats(call, {int(m), int(q)}, out)) return;
  // Row by row, each sum taken in the order of k.
  for (qint64 i = 0; i < m; ++i) {
    double* row = out.data() + i * q;
    for (qint64 k = 0; k < n; ++k) {
      const double f = x[i * n + k];
      for (qint64 j = 0; j < q; ++j) row[j] += f * y[k * q + j];
    }
  }
}

void MatrixVectorProduct(GeneralCall& call) {
  ArraySource a, b;
  if (!TakeArray(call, 0, a) || !TakeArray(call, 1, b)) return;
  const auto vector3 = [](const ArraySource& s) {
    // A vector here is exactly three elements in a single dimension.
    return s.d(1) == 3 && s.d(2) == 0 && s.d(3) == 0 && s.d(4) == 0 && s.count == 3;
  };
  if (!vector3(a)) return call.fail(msg::kMustBeVectorOfThree, {a.name});
  if (!vector3(b)) return call.fail(msg::kMustBeVectorOfThree, {b.name});
  Numbers x, y;
  if (!x.read(call, a) || !y.read(call, b)) return;
  std::span<double> out;
  if (!NewFloats(call, {3}, out)) return;
  // Cross product: {1, 0, 0} and {0, 1, 0} give {0, 0, 1}.
  out[0] = x[1] * y[2] - x[2] * y[1];
  out[1] = x[2] * y[0] - x[0] * y[2];
  out[2] = x[0] * y[1] - x[1] * y[0];
}

void MatrixScalarProduct(GeneralCall& call) {
  ArraySource a, b;
  if (!TakeArray(call, 0, a) || !TakeArray(call, 1, b)) return;
  // The shapes must match; element types may differ because both arrays are read as doubles.
  if (!a.sameShape(b)) return call.fail(msg::kArraySizesDiffer, {a.name, b.name});
  Numbers x, y;
  if (!x.read(call, a) || !y.read(call, b)) return;
  double sum = 0;
  // Dot product: {1, 2, 3} and {4, 5, 6} give 32.
  for (qint64 i = 0; i < a.count; ++i) sum += x[i] * y[i];
  call.setSystemNumber(sum);
}

void MatrixMultNumber(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  // Without a second argument the factor is 1.
  const double factor = call.has(1) ? call.number(1) : 1.0;
  if (s.type == wkFloat) {
    // This function changes the argument array in place instead of declaring a result.
    for (double& v : s.P->floats) v *= factor;
  } else if (s.type == wkInt) {
    for (std::int64_t& v : s.P->ints) {
      // Int results are rounded half to even: 3 × 0.5 = 1.5 becomes 2, and 5 × 0.5 = 2.5 becomes
      // 2. Results at or beyond 9.2e18 in size become 0.
      const double r = RoundHalfEven(double(v) * factor);
      v = std::fabs(r) < 9.2e18 ? std::int64_t(r) : 0;
    }
  } else {
    return call.fail(msg::kArrayMustBeFloat, {s.name});
  }
  // Reached only after elements were changed; the other types return before this.
  MarkArrayChanged(s.entryName);
}

// ---- Sums, transposition, duplication -----------------------------------------------------------

void SumOrDifference(GeneralCall& call, double sign) {
  ArraySource a, b;
  if (!TakeArray(call, 0, a) || !TakeArray(call, 1, b)) return;
  if (!a.sameShape(b)) return call.fail(msg::kArraySizesDiffer, {a.name, b.name});
  Numbers x, y;
  if (!x.read(call, a) || !y.read(call, b)) return;
  std::span<double> out;
  // The result takes the first argument's shape, and equal shapes make x[i] and y[i] correspond.
  if (!NewFloats(call, SizesOf(a), out)) return;
  // sign is 1 for Matrix_Sum and -1 for Matrix_Subtr.
  for (qint64 i = 0; i < a.count; ++i) out[std::size_t(i)] = x[i] + sign * y[i];
}

void MatrixSum(GeneralCall& call) { SumOrDifference(call, 1.0); }
void MatrixSubtr(GeneralCall& call) { SumOrDifference(call, -1.0); }

void MatrixTransposition(GeneralCall& call) {
  ArraySource s;
  if (!TakeArray(call, 0, s)) return;
  if (!s.twoDimensional()) return call.fail(msg::kMustBeTwoDimensional, {s.name});
  Numbers e;
  if (!e.read(call, s)) return;
  const qint64 m = s.d(1), n = s.d(2);
  std::span<double> out;
  // An m×n argument gives an n×m result, with element (i, j) stored at j * m + i. For a 2×3
  // matrix, (0, 2) at index 2 moves to index 4.
  if (!NewFloats(call, {int(n), int(m)}, out)) return;
  for (qint64 i = 0; i < m; ++i)
    for (qint64 j = 0; j < n; ++j) out[std::size_t(j * m + i)] = e[i * n + j];
}

void MatrixDuplication(GeneralCall& call) {
  ArraySource s;
  // Any shape is accepted. The copy is always float, so int elements are converted.
  if (!TakeArray(call, 0, s)) return;
  Numbers e;
  if (!e.read(call, s)) return;
  std::span<double> out;
  if (!NewFloats(call, SizesOf(s), out)) return;
  for (qint64 i = 0; i < s.count; ++i) out[std::size_t(i)] = e[i];
}

// The names under which these handlers are listed in the general unit's table.
constexpr UnitFunctionEntry kMatrixFunctions[] = {
    {u"Arr_MinMax", ArrMinMax},
    {u"Matrix_inversion", MatrixInversion},
    {u"Matrix_Determinant", MatrixDeterminant},
    {u"Matrix_Vector_Product", MatrixVectorProduct},
    {u"Matrix_Scalar_Product", MatrixScalarProduct},
    {u"Matrix_Sum", MatrixSum},
    {u"Matrix_Subtr", MatrixSubtr},
    {u"Matrix_multiplication", MatrixMultiplication},
    {u"Matrix_mult_number", MatrixMultNumber},
    {u"Matrix_transposition", MatrixTransposition},
    {u"Matrix_duplication", MatrixDuplication},
};

}  // namespace

std::span<const UnitFunctionEntry> MatrixFunctions() { return kMatrixFunctions; }
