// The element storage of an array and its limits: what the engine's array table holds and what
// function units read and fill through engine_api.h.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

inline constexpr int kMaxArrayDimensions = 4;
inline constexpr std::int64_t kMaxArrayElements = 100000001;  // elements of one array

// The element block of an array, held in a container of the element type. Only the container
// that matches the array's data_type is used. Shared so that a by-reference parameter entry
// can alias its caller's elements.
struct TArrayElements {
  std::vector<double> floats;
  std::vector<std::int64_t> ints;
  std::vector<QString> strings;
};
