// CalcSession where the program was built without the LibreOffice SDK: nothing can attach,
// and every operation fails with the reason.
#include "automation/spreadsheet/calc_session.h"

#include "engine/messages.h"

// Empty, because without an office there is no connection state to hold.
struct CalcSession::Link {};

namespace {
// Every operation that would need the office throws from here, so callers' CalcError handlers see
// the same text that Unavailable returns. Being [[noreturn]], it also lets the non-void stubs end
// without a return statement.
[[noreturn]] void Unsupported() { throw CalcError{CalcSession::Unavailable()}; }
}  // namespace

CalcSession::CalcSession() = default;
CalcSession::~CalcSession() = default;

// Returns the Russian text when LanguageIndex() is 1 and English otherwise. It is never empty, and
// that is what WhereCalcIsAvailable tests to refuse every spreadsheet function before its handler
// runs.
QString CalcSession::Unavailable() {
  return LanguageIndex() == 1
             ? QStringLiteral("Программа собрана без LibreOffice SDK (пакет libreoffice-dev): функции Excel недоступны.")
             : QStringLiteral("This program was built without the LibreOffice SDK (package libreoffice-dev): "
                              "the Excel functions are not available.");
}

bool CalcSession::attached() const { return false; }
void CalcSession::Start() { Unsupported(); }
bool CalcSession::AttachRunning() { Unsupported(); }
// Quit, Detach and ProgramEnding do nothing instead of throwing, because ExcelOpen and
// ExcelConnect call Quit or Detach inside their catch blocks.
void CalcSession::Quit(bool) {}
void CalcSession::Detach() {}
bool CalcSession::runsOwnApplication() const { return false; }
int CalcSession::documentCount() { Unsupported(); }
void CalcSession::AddDocument(const QString&) { Unsupported(); }
QString CalcSession::activeDocumentPath() { Unsupported(); }
bool CalcSession::visible() { Unsupported(); }
void CalcSession::setVisible(bool) { Unsupported(); }
void CalcSession::CloseActive(bool, const QString&) { Unsupported(); }
int CalcSession::sheetCount() { Unsupported(); }
QString CalcSession::sheetName(int) { Unsupported(); }
void CalcSession::SelectSheet(int) { Unsupported(); }
void CalcSession::SelectSheet(const QString&) { Unsupported(); }
void CalcSession::AddSheetBeforeActive() { Unsupported(); }
void CalcSession::RenameActiveSheet(const QString&) { Unsupported(); }
void CalcSession::SetNumber(int, int, double) { Unsupported(); }
void CalcSession::SetText(int, int, const QString&) { Unsupported(); }
void CalcSession::SetFormulaR1C1(int, int, const QString&) { Unsupported(); }
QString CalcSession::CellText(int, int) { Unsupported(); }
void CalcSession::WriteBlock(int, int, const CalcBlock&) { Unsupported(); }
void CalcSession::ProgramEnding() {}
// Only keeps the reference; there is no sheet to hold.
CalcSession::SheetHold::SheetHold(CalcSession& session) : session_(session) {}
CalcSession::SheetHold::~SheetHold() = default;

CalcSession& Calc() {
  // Created on first use and never destroyed, so it stays valid for calls made while static
  // objects are torn down at exit.
  static CalcSession* session = new CalcSession;
  return *session;
}
