// The general functions' unit: its dispatcher over the families' tables.
#include "functions/general_unit.h"

#include "automation/exec_command.h"
#include "functions/sound_player.h"
#include "unit_support/described_unit.h"

using namespace Qt::Literals::StringLiterals;

void CallGeneralFunction(const QString& name, const TWordArray& args, TWordStatus& result) {
  // The table is built on the first call from the nine families' entry lists and reused by every
  // later call.
  static const HandlerTable table(TableId::General,
                                  {StringFunctions(), MathFunctions(), DateTimeFunctions(), FileFunctions(),
                                   ArrayFunctions(), MatrixFunctions(), MiscFunctions(), CommandFunctions(),
                                   RegExpFunctions()});
  table.Call(name, args, result);
}

namespace {

// Text functions whose result depends on their arguments alone and that change nothing.
bool IsPureGeneralFunction(const T_FunctionDescription& function) {
  static const QStringList kPure = {u"UpperCase"_s, u"LowerCase"_s, u"Trim"_s, u"LenStr"_s, u"Pos"_s,
                                    u"SubStr"_s,    u"ReplaceStr"_s, u"Ord"_s, u"Char"_s};
  // The canonical name is compared exactly against this list, letter case included.
  return kPure.contains(function.CanonicalName());
}

}  // namespace

FunctionUnit& GeneralUnit() {
  // Built on the first call. resetState clears the regular-expression search, the command state
  // and the sound player; programEnding only closes the sound player.
  static DescribedUnit unit(TableId::General, CallGeneralFunction,
                            {.resetState =
                                 [] {
                                   ResetRegExpSearch();
                                   ResetCommandState();
                                   sound_player::Close();
                                 },
                             .programEnding = [] { sound_player::Close(); },
                             .numericFunction = MathNumericFunction,
                             .pureFunction = IsPureGeneralFunction});
  return unit;
}
