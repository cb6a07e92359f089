// The name and argument words of call texts ("Name(arguments)"), kept between evaluations.
// Reading the argument words depends on the names that classify them, so a text keeps its
// words for the bindings of its names (name_binding.h), like the line cache.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/local_shared.h"
#include "engine/name_binding.h"
#include "engine/numeric_program.h"
#include "engine/words.h"

struct ScriptDefinition;  // script_functions.cpp

struct CallWords {
  enum Shape { NameOnly, NoCall, NoArguments, WithArguments };
  Shape shape = NameOnly;
  QString name;
  TWordArray words;          // the argument words, commas included (shape WithArguments)
  bool hasElements = false;  // an array name with "[" among the words
  bool takesNames = false;   // the function reads its arguments as names (TakesNames)
  bool callsScriptFunction = false;  // a script-function call among the words
  NumericPrograms programs;  // of the numeric arguments
  NameBinding binding;       // what the names among the words read as
  // The last call here that its unit validated: a call whose arguments have the same shapes
  // is valid too, under the canonical name validation gave.
  struct ArgumentShape {
    TWordKind kind;
    bool variable;
    bool operator==(const ArgumentShape&) const = default;
  };
  struct Validated {
    TWordKind unit = wkNone;
    std::uint64_t registry = 0;
    QString name;
    std::vector<ArgumentShape> arguments;
  };
  mutable Validated validated;
  // The script function a script call calls, found once for the script text it was found in.
  mutable ScriptDefinition* definition = nullptr;
  mutable std::uint64_t definitionScript = 0;
};

// The functions whose arguments are names, not values.
bool TakesNames(QStringView functionName);

// The call text read into its parts. Returns nullptr with ErrorText set when the arguments
// cannot be read (such texts are not kept).
LocalShared<const CallWords> ReadCallWords(const QString& callText);

