// Random scripts for the differential test of the engine: numbers, texts, flags, arrays, IF,
// FOR and REPEAT with their exits, TRY lines, script functions of several kinds and lines
// drawn on the graphics surface, valid for
// the language's indentation rules. The same seed always gives the same script.
#pragma once

#include <QString>
#include <cstdint>

struct GeneratedScript {
  QString text;
  // The script was made to fail somewhere (an undefined name, an index out of range, ...);
  // the fault may still sit on a line that never runs.
  bool faultPlanted = false;
};

GeneratedScript GenerateScript(std::uint32_t seed);
