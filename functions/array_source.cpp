/*
 * Looks up the array named by call argument n and fills an ArraySource with its facts and a shared
 * reference to its elements, failing the call when none is found.
 */
#include "functions/array_source.h"
#include <utility>

#include "engine/message_numbers.h"

bool TakeArray(GeneralCall& call, int n, ArraySource& s) {
  const QString text = call.has(n) ? call.text(n) : QString();
  // A missing argument, or one not written as an array name, gets index 0 without any lookup.
  const int index = call.has(n) && call.arg(n).kind == wkArrayName ? FindArrayNamed(text) : 0;
  ArrayFacts a = ArrayFactsOf(index);
  if (!a.elements) {
    call.fail(msg::kUnknownArray, {text});
    return false;
  }
  s.name = text;
  s.entryName = a.name;
  s.dim = a.dim;
  s.count = a.count;
  s.type = a.kind;
  s.P = std::move(a.elements);
  return true;
}
