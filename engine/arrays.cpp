// Array declarations, element references and assignment, initial-value lists.
#include "engine/arrays.h"

#include <cmath>
#include <new>

#include "engine/engine_state.h"
#include "engine/evaluator.h"
#include "engine/local_texts.h"
#include "engine/message_numbers.h"
#include "engine/number_text.h"
#include "engine/messages.h"
#include "engine/names.h"
#include "engine/script_functions.h"
#include "engine/word_reader.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// Round brackets and commas are the structure of an initial-value list; the words between them are
// values.
bool IsDelimiter(const TWordStatus& w) {
  return w.kind == wkOpeningBracket || w.kind == wkClosingBracket || w.kind == wkComma;
}

// Records the array's upper-case name, level and 1-based position, for whatever reads these engine
// fields after a change.
void MarkChanged(int index1) {
  EngineState& e = Engine();
  const t_arr_specification& a = e.Array(index1);
  e.ChangedArrayName = AsciiUpper(a.name);
  e.ChangedArrayLevel = a.function_level;
  e.ChangedArrayIndex = index1;
}

// Evaluates words from..to, or takes a lone number word as it stands.
bool NumberOf(const TWordArray& w, int from, int to, double& value) {
  // A lone float word is used as it stands, without calling the evaluator.
  if (from == to && w[from].kind == wkFloat) {
    value = w[from].float_val;
    return true;
  }
  TWordStatus v;
  EvaluateRange(w, from, to, v);
  if (ErrorPending()) return false;
  value = v.float_val;
  return true;
}

// Stores a value into an element; false (with the error set) when an int element cannot hold
// it, which leaves the element unchanged.
bool StoreElement(t_arr_specification& a, qint64 offset, const TWordStatus& value) {
  // The offset must already lie inside the container of the array's data_type. Any data_type other
  // than string or int writes to the float container.
  TArrayElements& p = *a.P;
  switch (a.data_type) {
    case wkString:
      p.strings[std::size_t(offset)] = value.str;
      break;
    case wkInt: {
      // Rounds half to even, so 2.5 stores 2 and 3.5 stores 4. The negated range test also rejects
      // NaN, because every comparison with NaN is false.
      const double v = RoundHalfEven(value.float_val);
      if (!(v >= -0x1p63 && v < 0x1p63)) {
        RaiseScriptError(LocalText(LocalTextId::IntegerOutOfRange, {NumberText(value.float_val), a.name}));
        return false;
      }
      p.ints[std::size_t(offset)] = std::int64_t(v);
      break;
    }
    default:
      p.floats[std::size_t(offset)] = value.float_val;
  }
  return true;
}

// A declared bound as a whole number; false when it lies beyond anything an array can hold.
bool BoundOf(double value, std::int64_t& bound) {
  // Rounds half to even, so 10.5 gives 10. NaN, and values whose magnitude is above INT32_MAX, are
  // rejected.
  const double v = RoundHalfEven(value);
  if (!(std::fabs(v) <= double(INT32_MAX))) return false;
  bound = std::int64_t(v);
  return true;
}

// Allocates zeroed elements; false when memory runs out.
bool Allocate(t_arr_specification& a) {
  // Every call makes a new shared block, so any block the entry held before is released from it.
  // String elements start as empty strings; the element count comes from a.count.
  try {
    a.P = std::make_shared<TArrayElements>();
    const std::size_t n = std::size_t(a.count);
    if (a.data_type == wkString) a.P->strings.resize(n);
    else if (a.data_type == wkInt) a.P->ints.assign(n, 0);
    else a.P->floats.assign(n, 0.0);
    return true;
  } catch (const std::bad_alloc&) {
    // On failure the entry keeps no block at all, rather than a partly filled one.
    a.P.reset();
    return false;
  } catch (const std::length_error&) {
    a.P.reset();
    return false;
  }
}

// Counts the set dimensions from the front, then lets any later set dimension extend the count.
// For dim {3,0,2,0}, k stops at 1, then d=2 is found set and 3 is returned; for {3,4,0,0} the
// result is 2.
int DimensionCount(const t_arr_specification& a) {
  int k = 0;
  while (k < kMaxArrayDimensions && a.dim[std::size_t(k)] != 0) ++k;
  // A declared size of 0 still counts as a dimension when a later one is set.
  for (int d = kMaxArrayDimensions - 1; d >= k; --d)
    if (a.dim[std::size_t(d)] != 0) return d + 1;
  return k;
}

}  // namespace

// ---- Declaration --------------------------------------------------------------------------------

namespace {

// Message 138 unless the table has room for one more declared array.
bool RoomForAnotherArray() {
  if (Engine().ArrayCount() < kMaxDeclaredArrays) return true;
  RaiseScriptError(MessageText(msg::kTooManyArrays, {kMaxDeclaredArrays}));
  return false;
}

// A declaration replaces the array of the same name and marks the name as changed.
void ReplaceArrayNamed(const QString& name) {
  EngineState& e = Engine();
  // The lookup goes through FindArray, so only an entry visible at the current level is removed.
  if (const int old = FindArray(name); old > 0) DeleteArray(old);
  e.ChangedArrayName = AsciiUpper(name);
  e.ChangedArrayLevel = e.FunctionLevel;
}

// Appends dimension `dims` (first index - 1, length); message 146 when it cannot be held.
bool AddDimension(t_arr_specification& a, int& dims, qint64& count, std::int64_t first, std::int64_t length) {
  // Lengths are at most INT32_MAX and count stays at or below kMaxArrayElements before each
  // multiplication. The product is therefore below about 2.2e17 and cannot overflow qint64. A
  // length of 0 makes count 0.
  if (length < 0 || length > INT32_MAX || std::llabs(first) > INT32_MAX / 2) {
    RaiseScriptError(MessageText(msg::kCannotCreateArray, {a.name}));
    return false;
  }
  // first holds one less than the lowest index; OffsetOfIndexes accepts first+1 up to first+dim.
  a.first[std::size_t(dims)] = std::int32_t(first);
  a.dim[std::size_t(dims)] = std::int32_t(length);
  count *= length;
  if (count > kMaxArrayElements) {
    RaiseScriptError(MessageText(msg::kCannotCreateArray, {a.name}));
    return false;
  }
  ++dims;
  return true;
}

// Allocates the elements and appends the entry at the current level; its 1-based index, or 0.
int AddDeclaredArray(t_arr_specification& a, TWordKind type, qint64 count) {
  EngineState& e = Engine();
  a.data_type = type;
  a.count = std::int32_t(count);
  a.function_level = e.FunctionLevel;
  if (!Allocate(a)) {
    RaiseScriptError(MessageText(msg::kCannotCreateArray, {a.name}));
    return 0;
  }
  // The entry is moved into the table, so the caller's copy is spent. The returned position is
  // only good until the next sort.
  e.Arrays.push_back(std::move(a));
  return e.ArrayCount();
}

// The table is sorted again and the changed-array marker points at the new entry.
void FinishDeclaration(const QString& name) {
  EngineState& e = Engine();
  SortArrays();
  // The sort has moved the new entry, so it is looked up again by name at the current level.
  e.ChangedArrayIndex = FindArrayAtLevel(name, e.FunctionLevel);
}

}  // namespace

// Expects word 1 as the name and word 2 as "[", then the bounds, "]", a type word, and optionally
// "=" followed by a word holding the list text. Word 0 is not examined.
void DeclareArray(const TWordArray& w) {
  if (!RoomForAnotherArray()) return;
  if (w.count() < 5) {
    RaiseScriptError(MessageText(msg::kArrayDescriptionError));
    return;
  }
  const QString name = w[1].str;
  if (w[1].kind != wkArrayName && w[1].kind != wkUnknownIdentifier) {
    RaiseScriptError(MessageText(msg::kArrayNameError, {name}));
    return;
  }
  if (w[2].kind != wkOpeningSquareBracket) {
    RaiseScriptError(MessageText(msg::kArrayNameNeedsBracket, {name}));
    return;
  }
  // The old array is removed before the bounds are checked, so a declaration that fails later
  // still leaves that name without an array.
  ReplaceArrayNamed(name);

  t_arr_specification a;
  a.name = name;
  int i = 3, dims = 0;
  qint64 count = 1;
  for (;;) {
    if (i > w.lastIndex()) {
      RaiseScriptError(MessageText(msg::kArrayDimensionUnclosed));
      return;
    }
    // A bound runs to the next comma, "]" or ".." word.
    int end = i;
    while (end <= w.lastIndex() && w[end].kind != wkComma && w[end].kind != wkClosingSquareBracket &&
           w[end].kind != wkDblDot)
      ++end;
    if (end > w.lastIndex()) {
      RaiseScriptError(MessageText(msg::kArrayDimensionUnclosed));
      return;
    }
    if (dims == kMaxArrayDimensions) {
      RaiseScriptError(MessageText(msg::kTooManyDimensions, {name}));
      return;
    }
    double size = 0;
    // A single bound is the length, with indexes starting at 1: [10] gives indexes 1..10.
    if (!NumberOf(w, i, end - 1, size)) return;
    std::int64_t first = 0, length = 0;
    if (!BoundOf(size, length)) {
      RaiseScriptError(MessageText(msg::kCannotCreateArray, {name}));
      return;
    }
    if (w[end].kind == wkDblDot) {
      int upper = end + 1;
      while (upper <= w.lastIndex() && w[upper].kind != wkComma && w[upper].kind != wkClosingSquareBracket)
        ++upper;
      if (upper > w.lastIndex()) {
        RaiseScriptError(MessageText(msg::kArrayDimensionUnclosed));
        return;
      }
      double hi = 0;
      std::int64_t last = 0;
      if (!NumberOf(w, end + 1, upper - 1, hi)) return;
      if (!BoundOf(hi, last)) {
        RaiseScriptError(MessageText(msg::kCannotCreateArray, {name}));
        return;
      }
      // Here length still holds the lower bound. For [3..7], first becomes 2 and length becomes 5,
      // giving indexes 3..7. [5..4] gives length 0, while [5..3] gives -1, which AddDimension
      // rejects.
      first = length - 1;
      length = last - first;
      end = upper;
    }
    if (!AddDimension(a, dims, count, first, length)) return;
    i = end + 1;
    if (w[end].kind == wkClosingSquareBracket) break;
  }

  // The loop left i on the word just after "]".
  const TWordKind typeWord = w[i].kind;
  TWordKind type = wkNone;
  if (typeWord == wkIntegerDescription) type = wkInt;
  else if (typeWord == wkFloatDescription) type = wkFloat;
  else if (typeWord == wkStringDescription) type = wkString;
  else {
    RaiseScriptError(MessageText(msg::kArrayNeedsDataType, {name}));
    return;
  }
  const int index = AddDeclaredArray(a, type, count);
  if (index == 0) return;
  if (i < w.lastIndex()) {
    if (!w[i + 1].isOperator(opEqual)) {
      RaiseScriptError(MessageText(msg::kTextAfterDataType));
    } else {
      // Errors inside the list do not undo the declaration; the values stored before the error
      // remain.
      FillFromList(index, w[i + 2].str);
    }
  }
  // This is reached even after a list error or text after the type, so the entry is still sorted
  // into place.
  FinishDeclaration(name);
}

// Every dimension starts at index 1. An empty size list declares one dimension of length 0. Values
// fill the elements in flat order; values beyond the count are dropped, and storing stops at the
// first int value out of range. Returns the position after sorting, or 0.
int DeclareArrayOf(const QString& name, const QList<qint64>& sizes, TWordKind type,
                   const QList<TWordStatus>& values) {
  if (!RoomForAnotherArray()) return 0;
  ReplaceArrayNamed(name);
  t_arr_specification a;
  a.name = name;
  int dims = 0;
  qint64 count = 1;
  for (const qint64 size : sizes.isEmpty() ? QList<qint64>{0} : sizes) {
    if (dims == kMaxArrayDimensions) {
      RaiseScriptError(MessageText(msg::kTooManyDimensions, {name}));
      return 0;
    }
    if (!AddDimension(a, dims, count, 0, size)) return 0;
  }
  const int index = AddDeclaredArray(a, type, count);
  if (index == 0) return 0;
  // Looking up by index is valid here because no sort has happened since the append.
  t_arr_specification& created = Engine().Array(index);
  for (qsizetype k = 0; k < values.size() && k < created.count; ++k)
    if (!StoreElement(created, k, values[k])) break;
  FinishDeclaration(name);
  return Engine().ChangedArrayIndex;
}

// ---- Elements -----------------------------------------------------------------------------------

bool ElementOffset(const TWordArray& w, int position, ElementRef& ref) {
  // Parses name[i, j, ...] starting at `position`. It fills ref.array (1-based), ref.offset (the
  // 0-based flat element) and ref.closeIndex (the word holding "]").
  EngineState& e = Engine();
  const QString name = w[position].str;
  ref.array = FindArray(name);
  if (ref.array == 0) {
    RaiseScriptError(MessageText(msg::kUnknownArray, {name}));
    return false;
  }
  if (w[position + 1].kind != wkOpeningSquareBracket) {
    RaiseScriptError(MessageText(msg::kElementNeedsBracket, {name}));
    return false;
  }
  std::int64_t indexes[kMaxArrayDimensions];
  int given = 0, depth = 0, from = position + 2;
  for (int i = from;; ++i) {
    if (i > w.lastIndex()) {
      RaiseScriptError(MessageText(msg::kArrayDimensionUnclosed));
      return false;
    }
    const TWordKind k = w[i].kind;
    // Words are gathered until EndsElementIndex reports the end of one index at the current depth.
    if (!EndsElementIndex(k, depth)) continue;
    // words from..i-1 are one index
    if (given == kMaxArrayDimensions) {
      RaiseScriptError(MessageText(msg::kTooManyDimensions, {name}));
      return false;
    }
    double v = 0;
    // A lone literal must already be whole, so [2.5] is an error. An evaluated index is rounded
    // half to even instead, so an expression yielding 2.5 selects 2.
    if (from == i - 1 && w[from].kind == wkFloat && w[from].var_index == 0) {  // a literal
      v = w[from].float_val;
      if (v != std::trunc(v)) {
        RaiseScriptError(MessageText(msg::kIndexNotInteger, {name, w[from].str}));
        return false;
      }
    } else if (!NumberWithoutText(w, from, i - 1, v)) {
      TWordStatus value;
      EvaluateRange(w, from, i - 1, value);
      if (ErrorPending()) return false;
      if (!IsNumberKind(value.kind)) {
        RaiseScriptError(MessageText(msg::kIndexNotInteger, {name, value.str}));
        return false;
      }
      v = value.float_val;
    }
    // Magnitudes below 9e15 are under 2^53, where a double holds every whole number exactly, so
    // the conversion below is exact. NaN fails the test as well.
    if (!(std::fabs(v) < 9e15)) {
      RaiseScriptError(MessageText(msg::kIndexOutOfRange, {name}));
      return false;
    }
    indexes[given++] = std::int64_t(RoundHalfEven(v));
    from = i + 1;
    if (k == wkClosingSquareBracket) {
      ref.closeIndex = i;
      break;
    }
  }
  std::int64_t offset = 0;
  if (!OffsetOfIndexes(e.Array(ref.array), indexes, given, offset)) {
    RaiseScriptError(MessageText(msg::kIndexOutOfRange, {name}));
    return false;
  }
  ref.offset = offset;
  return true;
}

// Row-major: the last given index varies fastest. For [2][3] with indexes (2,3): d=1 gives
// (3-1)*1=2 and the multiplier becomes 3; d=0 adds (2-1)*3, so the offset is 5, the last of the 6
// elements.
bool OffsetOfIndexes(const t_arr_specification& a, const std::int64_t* indexes, int given, std::int64_t& offset) {
  std::int64_t multiplier = 1;
  offset = 0;
  for (int d = given - 1; d >= 0; --d) {
    const std::int64_t lo = a.first[std::size_t(d)] + 1, hi = a.first[std::size_t(d)] + a.dim[std::size_t(d)];
    if (indexes[d] < lo || indexes[d] > hi) return false;
    offset += (indexes[d] - lo) * multiplier;
    multiplier *= a.dim[std::size_t(d)];
  }
  return offset < a.count;  // fewer dimensions declared than indexes given
}

namespace {

// An int element comes back as a wkInt word whose value is carried as a double.
TWordStatus ElementValue(const t_arr_specification& a, std::size_t at) {
  TWordStatus v;
  if (a.data_type == wkString) {
    v.kind = wkString;
    v.str = a.P->strings[at];
  } else if (a.data_type == wkInt) {
    SetNumber(v, double(a.P->ints[at]), wkInt);
  } else {
    SetNumber(v, a.P->floats[at], wkFloat);
  }
  return v;
}

}  // namespace

void ReadElement(TWordArray& w, int position) {
  ElementRef ref;
  if (!ElementOffset(w, position, ref)) return;
  const t_arr_specification& a = Engine().Array(ref.array);
  TWordStatus v;
  // When reads are logged, ReplayedRead is asked first. Only when it returns false is the stored
  // element read and then passed to LogRead.
  if (!Engine().LogReads) {
    v = ElementValue(a, std::size_t(ref.offset));
  } else if (!ReplayedRead(0, a.name, ref.offset, v)) {
    v = ElementValue(a, std::size_t(ref.offset));
    LogRead(0, a.name, ref.offset, v);
  }
  v.slot = w[position].slot;  // the element stands where its name stood (traced reductions)
  // The words from the name through "]" collapse into this one value word.
  w.replaceRange(position, ref.closeIndex, v);
}

// Expects name[...] = expression. The element offset is fixed before the right side is evaluated.
void AssignElement(const TWordArray& w) {
  EngineState& e = Engine();
  ElementRef ref;
  if (!ElementOffset(w, 0, ref)) return;
  if (!w[ref.closeIndex + 1].isOperator(opEqual)) {
    RaiseScriptError(MessageText(msg::kElementNeedsEquals, {w[0].str}));
    return;
  }
  TWordStatus value;
  // A number element takes a numeric program's value without its text being written.
  double number = 0;
  TWordKind kind = wkNone;
  // Only for non-string arrays is ProgramValue tried on the words after "="; when it gives no
  // value, the range is evaluated normally.
  if (e.Array(ref.array).data_type != wkString &&
      ProgramValue(w, ref.closeIndex + 2, w.lastIndex(), number, kind)) {
    value.kind = kind;
    value.float_val = number;
  } else {
    EvaluateRange(w, ref.closeIndex + 2, w.lastIndex(), value);
  }
  // A suspended script call leaves the element unassigned.
  if (ErrorPending() || e.ScriptCallSuspended) return;
  // The evaluation may have called a script function that changed the table.
  ref.array = FindArray(w[0].str);
  // The offset computed earlier is reused, so it must still fall inside the array now found under
  // that name.
  if (ref.array == 0 || ref.offset >= e.Array(ref.array).count) {
    RaiseScriptError(MessageText(msg::kUnknownArray, {w[0].str}));
    return;
  }
  if (!StoreElement(e.Array(ref.array), ref.offset, value)) return;
  e.AssignTarget = -1;
  MarkChanged(ref.array);
}

// ---- Initial-value lists ------------------------------------------------------------------------

namespace {

// A word that stands for itself in a list; names, constants and calls are evaluated.
bool IsLiteral(TWordKind kind) {
  // Only these kinds pass through a list unevaluated.
  return kind == wkFloat || kind == wkInt || kind == wkString || kind == wkStringDQ || kind == wkBool;
}

// Reads the list; stretches of several words, or one word that is not a literal, are evaluated.
bool ReadValueList(const QString& text, TLongWordArray& out) {
  // The text is read word by word, starting at 1-based position 1. Each stretch between delimiters
  // is replaced by its evaluated value unless it is empty or a single literal, so "(1, 2+3)"
  // becomes ( 1 , 5 ).
  out.clear();
  int position = 1, stretchStart = 0;
  const int end = int(text.size());
  const auto closeStretch = [&]() -> bool {
    const int n = out.count() - stretchStart;
    if (n == 0 || (n == 1 && IsLiteral(out[stretchStart].kind))) return true;
    // A stretch longer than kMaxWords cannot be copied into a TWordArray for evaluation.
    if (n > kMaxWords) {
      RaiseScriptError(MessageText(msg::kTooComplicated, {text}));
      return false;
    }
    TWordArray expr;
    for (int k = stretchStart; k < out.count(); ++k) expr.append(out[k]);
    RewritePowerSymbols(expr);
    if (ErrorPending()) return false;
    TWordStatus value;
    Evaluate(expr, expr.lastIndex(), value);
    if (ErrorPending() || Engine().ScriptCallSuspended) return false;
    // The stretch's words are replaced by the single value word.
    out.truncate(stretchStart);
    out.append(value);
    return true;
  };
  while (position <= end) {
    while (position <= end && text[position - 1] == u' ') ++position;
    if (position > end) break;
    TWordStatus word;
    ReadWord(text, position, word, true);
    if (ErrorPending()) return false;
    if (IsDelimiter(word)) {
      if (!closeStretch()) return false;
      // The delimiter is appended after this, so the next stretch starts one past the current
      // count.
      stretchStart = out.count() + 1;
    }
    if (!out.append(word)) {
      RaiseScriptError(MessageText(msg::kTooComplicated, {text}));
      return false;
    }
  }
  return closeStretch();
}

// Walks the words against the dimensions, one bracketed list per dimension, and stores leaf values
// in flat order through `next`. This matches the row-major offsets of OffsetOfIndexes, so [2][3]
// takes ((a,b,c),(d,e,f)).
struct ListWalker {
  const TLongWordArray& w;
  t_arr_specification& a;
  int dims;
  int pos = 0;
  qint64 next = 0;

  bool Expect(TWordKind k) {
    if (w[pos].kind != k) {
      RaiseScriptError(MessageText(msg::kInitialValuesError));
      return false;
    }
    ++pos;
    return true;
  }
  // The list of dimension d, its "(" already passed.
  bool Walk(int d) {
    const int n = a.dim[std::size_t(d)];
    // A dimension of length 0 must be written as an empty "()".
    if (n == 0) return Expect(wkClosingBracket);
    for (int e = 1; e <= n; ++e) {
      if (d + 1 < dims) {
        if (!Expect(wkOpeningBracket) || !Walk(d + 1)) return false;
      } else {
        // Running out of words, meeting a bracket or comma where a value belongs, or having more
        // values than elements is an error.
        if (pos > w.lastIndex() || IsDelimiter(w[pos]) || next >= a.count) {
          RaiseScriptError(MessageText(msg::kInitialValuesError));
          return false;
        }
        if (!StoreElement(a, next++, w[pos++])) return false;
      }
      // Entries are separated by commas, and the last one must be followed by ")".
      if (!Expect(e < n ? wkComma : wkClosingBracket)) return false;
    }
    return true;
  }
};

}  // namespace

// The list must be used up exactly; leftover words are an error. Values stored before any error
// stay in the array.
void FillFromList(int arrayIndex, const QString& listText) {
  TLongWordArray words;
  if (!ReadValueList(listText, words)) return;
  t_arr_specification& a = Engine().Array(arrayIndex);
  // DimensionCount is used so that a 0 dimension followed by set ones still takes its own bracket
  // level.
  ListWalker walker{words, a, DimensionCount(a)};
  if (!walker.Expect(wkOpeningBracket) || !walker.Walk(0)) return;
  if (walker.pos <= words.lastIndex()) RaiseScriptError(MessageText(msg::kInitialValuesError));
}

// Builds a one-dimension string array at level 0, indexed 1..n, holding the given values in order.
// It replaces any same-name array that FindArray sees at the current level.
void DefineStringArray(const QString& name, const QStringList& values) {
  EngineState& e = Engine();
  if (const int old = FindArray(name); old > 0) DeleteArray(old);
  t_arr_specification a;
  a.name = name;
  a.data_type = wkString;
  a.dim[0] = std::int32_t(values.size());
  a.count = a.dim[0];
  a.function_level = 0;
  a.P = std::make_shared<TArrayElements>();
  a.P->strings.assign(values.begin(), values.end());
  e.Arrays.push_back(std::move(a));
  SortArrays();
}
