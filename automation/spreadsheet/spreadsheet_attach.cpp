#include "automation/spreadsheet/spreadsheet_attach.h"

#include "automation/spreadsheet/calc_session.h"

namespace {

// Ends the attached application when it is a hidden leftover: no workbook open, and started by
// the program. An office the user started is never ended: without a workbook it may be between
// documents (its start centre, a question asked before a document loads).
bool EndedAsLeftover() {
  if (Calc().documentCount() > 0 || !Calc().runsOwnApplication()) return false;
  Calc().Quit(false);
  return true;
}

}  // namespace

QString& WorkbookName() {
  static QString name;
  return name;
}

bool RemoveHiddenExcel() {
  try {
    if (!Calc().AttachRunning()) return false;
    EndedAsLeftover();
    return true;
  } catch (const CalcError&) {
    return false;
  }
}

bool AttachToRunningWorkbook() {
  // Each round either finds a workbook or ends one process; a few rounds are plenty.
  for (int round = 0; round < 5; ++round) {
    try {
      if (!Calc().AttachRunning()) return false;
      if (Calc().documentCount() >= 1) return true;
      if (!EndedAsLeftover()) return false;
    } catch (const CalcError&) {
      return false;
    }
  }
  return false;
}
