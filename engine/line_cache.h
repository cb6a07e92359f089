// The words of script lines, kept in the lines' records between passes. A line is still read
// anew on every pass as far as anything observable goes: a new text makes new records, and kept
// words are used only while every name in them classifies as it did when they were read
// (name_binding.h).
#pragma once

#include <QString>
#include <memory>

#include "engine/local_shared.h"
#include "engine/numeric_program.h"
#include "engine/words.h"

// What a line does, as its words tell.
enum class Statement : std::uint8_t {
  Assignment,         // name = value
  ElementAssignment,  // array[index] = value
  Call,               // a call alone
  For,
  Repeat,
  If,
  Break,  // BREAK, BREAKIF
  Continue,  // CONTINUE, CONTINUEIF
  Return,
  ArrayDeclaration,
  Stop,
  Misuse,     // a variable or an unknown name where a statement should begin
  Incorrect,  // anything else
};

struct LineWords {
  QString text;  // comment removed, trimmed, continuation lines joined
  TWordArray words;  // without a leading TRY
  bool underTry = false;  // the line begins with TRY
  Statement statement = Statement::Incorrect;
  NumericPrograms programs;  // of the numeric expressions among the words (not under TRY)
  bool mayCallScript = false;  // a script function's name is called somewhere in the line
};


// Reads the line and returns its words (a blank or comment-only line gives an empty text and
// no words). Returns nullptr with ErrorText set when the words cannot be read. A line read
// anew is put together in CurrentLineText (continuations joined).
LocalShared<const LineWords> ReadLineWords(int line);
