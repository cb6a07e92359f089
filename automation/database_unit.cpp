#include "automation/database_unit.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <memory>

#include "automation/connection_strings.h"
#include "automation/database_settings.h"
#include "automation/database_worker.h"
#include "automation/spreadsheet/spreadsheet_export.h"
#include "engine/engine_api.h"
#include "engine/evaluator.h"
#include "engine/local_texts.h"
#include "engine/message_numbers.h"
#include "unit_support/call_frame.h"
#include "unit_support/described_unit.h"
#include "unit_support/dialog_service.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What the program knows of each Qt Sql driver: the Debian package that carries it (for the error
// when it is missing) and the connect option that bounds its wait for a server.
struct DriverTraits {
  QStringView driver, package, connectTimeoutOption;
};
constexpr DriverTraits kDrivers[] = {
    {u"QSQLITE", u"libqt6sql6-sqlite", u""},
    {u"QPSQL", u"libqt6sql6-psql", u"connect_timeout=%1"},
    {u"QODBC", u"libqt6sql6-odbc", u"SQL_ATTR_LOGIN_TIMEOUT=%1"},
};

const DriverTraits& TraitsOf(const QString& driver) {
  for (const DriverTraits& traits : kDrivers)
    if (traits.driver == driver) return traits;
  return kDrivers[0];
}

// The open connection: its worker exists from a successful DB_Connect to the connection's end.
// Never destroyed at exit, when Qt Sql's own tables may already be gone: the program's end
// closes it first. Shared, so that a call waiting on it keeps it while events it services end
// the connection.
std::shared_ptr<DatabaseWorker>& Worker() {
  static auto* worker = new std::shared_ptr<DatabaseWorker>();
  return *worker;
}

bool ConnectionOpen() { return Worker() != nullptr; }

void CloseConnection() { Worker().reset(); }

QString NoStatementText() {
  return Bilingual(u"The SQL text holds no statement."_s, u"Текст SQL не содержит инструкции."_s);
}

// True when `sql` holds nothing but blanks, ";" and comments, which drivers either refuse with
// terse words of their own or take for a statement without effect.
bool HoldsNoStatement(QStringView sql) {
  const auto past = [&](QStringView end, qsizetype from) {  // just past `end`, or the text's end
    const qsizetype at = sql.indexOf(end, from);
    return at < 0 ? sql.size() : at + end.size();
  };
  for (qsizetype i = 0; i < sql.size();) {
    if (sql[i].isSpace() || sql[i] == u';') ++i;
    else if (sql.mid(i).startsWith(u"--")) i = past(u"\n", i);
    else if (sql.mid(i).startsWith(u"/*")) i = past(u"*/", i + 2);
    else return false;
  }
  return true;
}

// The database's own words for a failure, else the driver's. QSQLITE refuses several statements
// itself and then gives SQLite's words for success ("not an error").
QString FailureText(const QSqlError& error) {
  const QString own = error.databaseText().trimmed();
  if (own == u"not an error"_s && error.nativeErrorCode() == u"21"_s)  // SQLITE_MISUSE: several statements
    return Bilingual(u"Only one SQL statement per call is allowed: call DB_ExecSQL or DB_GetData once for each statement."_s,
                     u"За один вызов выполняется только одна инструкция SQL: вызывайте DB_ExecSQL или DB_GetData для каждой инструкции отдельно."_s);
  const QString text = own.isEmpty() || own == u"not an error"_s ? error.driverText().trimmed() : own;
  if (!text.isEmpty()) return text;
  return Bilingual(u"The database failed without saying why."_s, u"База данных сообщила об ошибке без пояснения."_s);
}

QString PausedText() {
  return Bilingual(u"The database call was interrupted by the Pause key."_s,
                   u"Обращение к базе данных прервано клавишей Pause."_s);
}

// A field's value as the script sees it in a text array.
QString FieldText(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::QDate:
      return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QTime:
      return value.toTime().toString(u"hh:mm:ss"_s);
    case QMetaType::QDateTime:
      return value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    case QMetaType::QByteArray:  // binary fields as hexadecimal digits: texts hold no NULs
      return QString::fromLatin1(value.toByteArray().toHex().toUpper());
    default:
      return value.toString();
  }
}

// What a cell receives for a field: numbers, truth values, dates and times as such, texts as
// text, nothing for binary and other kinds.
CalcCell CellValue(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong: case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    case QMetaType::QDate:
      return value.toDate();
    case QMetaType::QTime:
      return value.toTime();
    case QMetaType::QDateTime:
      return value.toDateTime();
    case QMetaType::QString:
      return value.toString();
    default:
      return {};
  }
}

// Asks for the user name and password; false after Cancel.
bool AskLogin(DatabaseTarget& target) {
  QString user = target.user;
  if (!Dialogs().InputLine(Bilingual(u"Database user name", u"Имя пользователя базы данных"), target.user, user))
    return false;
  QString password;
  if (!Dialogs().Password(Bilingual(u"Password of %1", u"Пароль пользователя %1").arg(user), password)) return false;
  target.user = user;
  target.password = password;
  return true;
}

// What DB_Connect's work on the connection's thread tells.
struct OpenResult {
  bool opened = false;
  QString failure;
};

// Opens the connection to `target` on the worker's thread; the driver's own wait ends just after
// the caller's.
void OpenConnection(DatabaseThread& thread, const DatabaseTarget& target, int timeoutSeconds, OpenResult& out) {
  QSqlDatabase db = QSqlDatabase::addDatabase(target.driver, thread.connectionName());
  db.setDatabaseName(target.databaseName);
  if (!target.host.isEmpty()) db.setHostName(target.host);
  if (target.port > 0) db.setPort(target.port);
  if (!target.user.isEmpty()) db.setUserName(target.user);
  if (!target.password.isEmpty()) db.setPassword(target.password);
  const QStringView option = TraitsOf(target.driver).connectTimeoutOption;
  if (!option.isEmpty()) db.setConnectOptions(option.toString().arg(timeoutSeconds + 1));
  out.opened = db.open();
  if (!out.opened) out.failure = FailureText(db.lastError());
}

// DB_Connect(ConnectionString[, LoginPrompt]): true when the connection is open.
void DB_Connect(GeneralCall& call) {
  call.setBool(false);
  const bool loginPrompt = call.count() == 2 ? call.arg(1).bool_val : true;
  CloseConnection();
  const ConnectionPlan plan = PlanConnection(call.text(0));
  if (!plan.target) {
    if (plan.message) return call.fail(plan.message, {plan.messageArg});
    return call.failText(plan.errorText);
  }
  DatabaseTarget target = *plan.target;
  if (!QSqlDatabase::isDriverAvailable(target.driver))
    return call.failText(Bilingual(u"The database driver %1 is not installed (Debian package %2).",
                                   u"Драйвер баз данных %1 не установлен (пакет Debian %2).")
                             .arg(target.driver, TraitsOf(target.driver).package));
  if (loginPrompt && target.lacksLogin() && !AskLogin(target)) return call.fail(msg::kDatabaseConnectionFailed);

  const int timeout = ReadDatabaseSettings().connectTimeoutSeconds;
  auto worker = std::make_shared<DatabaseWorker>();
  auto result = std::make_shared<OpenResult>();  // shared: an abandoned attempt may still write it
  const WaitOutcome outcome = worker->Run(
      [target, timeout, result](DatabaseThread& thread) { OpenConnection(thread, target, timeout, *result); },
      timeout * 1000LL);
  QString failure;
  if (outcome == WaitOutcome::Paused) failure = PausedText();
  else if (outcome == WaitOutcome::TimedOut)
    failure = Bilingual(u"The database server did not answer within %1 s (ConnectTimeout in section [Database] of tressaly.ini)."_s,
                        u"Сервер базы данных не ответил за %1 с (ConnectTimeout в разделе [Database] файла tressaly.ini)."_s)
                  .arg(timeout);
  else if (!result->opened) failure = result->failure;
  else {
    Worker() = std::move(worker);
    return call.setBool(true);
  }
  // The catalogue's message, and below it what went wrong.
  call.failText(MessageText(msg::kDatabaseConnectionFailed) + u'\r' + failure);
}

// DB_Disconnect(): true.
void DB_Disconnect(GeneralCall& call) {
  CloseConnection();
  call.setBool(true);
}

// The rows a query gives, each field as text, row after row.
struct QueryRows {
  int fields = 0;
  int rows = 0;
  QStringList texts;
  CalcBlock cells;  // filled only when asked for
};

// What a statement is run for, and what running it gave.
struct StatementRequest {
  QString sql;
  bool readRows = false, withCells = false;
  qint64 maxResultBytes = 0;
};
struct StatementResult {
  bool failed = false;
  QString failure;
  QueryRows rows;
  int changed = 0;
};

// What a field is taken to fill in memory beside its text: the list entries, the string's header.
constexpr qint64 kFieldOverheadBytes = 48;

// Reads every row of an executed query, up to the memory bound; stops when the caller asks to.
void ReadRows(DatabaseThread& thread, QSqlQuery& query, const StatementRequest& request, StatementResult& out) {
  // Drivers do not tell the number of rows before they are read: every row is collected first.
  QueryRows& rows = out.rows;
  rows.fields = query.record().count();
  qint64 bytes = 0;
  while (!thread.stopRequested() && query.next()) {
    QList<CalcCell>* cells = request.withCells ? &rows.cells.emplace_back() : nullptr;
    for (int f = 0; f < rows.fields; ++f) {
      const QVariant value = query.value(f);
      const QString& text = rows.texts.emplace_back(FieldText(value));
      bytes += (kFieldOverheadBytes + text.size() * qint64(sizeof(QChar))) * (cells ? 2 : 1);
      if (cells) *cells << CellValue(value);
    }
    if (bytes > request.maxResultBytes) {
      thread.cancelStatement();  // so that the server stops sending what would be thrown away
      out.failed = true;
      out.failure = Bilingual(u"The rows of the query fill more than %1 MB, the bound set by MaxResultMB in section [Database] of tressaly.ini; the query was stopped."_s,
                              u"Строки запроса занимают больше %1 МБ — предела, заданного MaxResultMB в разделе [Database] файла tressaly.ini; запрос остановлен."_s)
                        .arg(request.maxResultBytes / (1024 * 1024));
      rows = {};
      return;
    }
    if (++rows.rows == INT_MAX) break;
  }
  if (query.lastError().isValid()) {
    out.failed = true;
    out.failure = FailureText(query.lastError());
  }
}

// SQLite's count of the rows every statement so far has changed, or -1 when the connection is not
// to SQLite. SQLite tells a statement's changed rows only for INSERT, UPDATE and DELETE and keeps
// the last such count through any other statement, so a statement that left this total as it was
// changed no rows whatever the driver says.
qint64 SqliteTotalChanges(const QSqlDatabase& db) {
  if (db.driver()->dbmsType() != QSqlDriver::SQLite) return -1;
  QSqlQuery total(u"select total_changes()"_s, db);
  return total.next() ? total.value(0).toLongLong() : -1;
}

// Runs a statement on the connection's thread.
void RunStatement(DatabaseThread& thread, const StatementRequest& request, StatementResult& out) {
  const QSqlDatabase db = QSqlDatabase::database(thread.connectionName(), false);
  const qint64 totalBefore = request.readRows ? -1 : SqliteTotalChanges(db);
  QSqlQuery query(db);
  query.setForwardOnly(true);  // rows one at a time (PostgreSQL's single-row mode), not all at once
  if (!query.exec(request.sql)) {
    out.failed = true;
    out.failure = FailureText(query.lastError());
  } else if (request.readRows) {
    ReadRows(thread, query, request, out);
  } else {
    out.changed = std::max(0, query.numRowsAffected());
    if (totalBefore >= 0 && SqliteTotalChanges(db) == totalBefore) out.changed = 0;
  }
  query.finish();  // while the handles a cancel needs are still there
}

// Runs `request` on the open connection, waiting while the Pause key is watched; false with the
// error raised.
bool RunStatementCall(GeneralCall& call, StatementRequest request, StatementResult& result) {
  if (!ConnectionOpen()) {
    call.fail(msg::kNoDatabaseConnection);
    return false;
  }
  if (HoldsNoStatement(request.sql)) {
    call.failText(NoStatementText());
    return false;
  }
  request.maxResultBytes = ReadDatabaseSettings().maxResultBytes();
  auto shared = std::make_shared<StatementResult>();  // shared: a statement that does not stop may still write it
  const std::shared_ptr<DatabaseWorker> worker = Worker();
  const WaitOutcome outcome =
      worker->Run([request, shared](DatabaseThread& thread) { RunStatement(thread, request, *shared); });
  QString failure = outcome == WaitOutcome::Paused ? PausedText() : shared->failed ? shared->failure : QString();
  if (worker->held()) {  // the database went on with the statement: the connection is given up
    CloseConnection();
    failure += u'\r' + Bilingual(u"The database did not stop the statement; the connection was closed."_s,
                                 u"База данных не остановила запрос; подключение закрыто."_s);
  }
  if (!failure.isNull()) {
    call.failText(failure);
    return false;
  }
  result = std::move(*shared);
  return true;
}

// The rows as the result: a temporary text array [rows, fields].
void ReturnRows(GeneralCall& call, const QueryRows& rows) {
  const int index = call.newArray({rows.rows, rows.fields}, wkString);
  if (index <= 0) return;
  const std::span<QString> strings = ArrayStrings(index);
  for (qsizetype i = 0; i < rows.texts.size() && std::size_t(i) < strings.size(); ++i)
    strings[std::size_t(i)] = rows.texts[i];
}

// DB_GetData(SQL): a text array of the rows (first index) and fields (second index).
void DB_GetData(GeneralCall& call) {
  StatementResult result;
  if (RunStatementCall(call, {.sql = call.text(0), .readRows = true}, result)) ReturnRows(call, result.rows);
}

// DB_ExecSQL(SQL): the number of rows the statement changed; 0 for statements that change no rows
// (tables made or dropped, queries) and where the driver cannot tell.
void DB_ExecSQL(GeneralCall& call) {
  StatementResult result;
  if (RunStatementCall(call, {.sql = call.text(0)}, result)) SetNumber(call.result(), result.changed, wkInt);
}

// DB_Export_To_Excel(Row, Col, SQL): the rows of the query into the active sheet from (Row, Col);
// the result is the same rows as DB_GetData gives them, so that a script may also keep them.
void DB_Export_To_Excel(GeneralCall& call) {
  const int row = int(RoundHalfEven(call.number(0))), column = int(RoundHalfEven(call.number(1)));
  if (const QString unavailable = SpreadsheetUnavailable(); !unavailable.isEmpty()) return call.failText(unavailable);
  if (!AttachForExport()) return call.fail(msg::kParasiticSpreadsheet);
  StatementResult result;
  if (!RunStatementCall(call, {.sql = call.text(2), .readRows = true, .withCells = true}, result)) return;
  QString error;
  if (!WriteCellsToActiveSheet(row, column, result.rows.cells, error)) return call.failText(error);
  ReturnRows(call, result.rows);
}

constexpr UnitFunctionEntry kDatabaseFunctions[] = {
    {u"DB_Connect", DB_Connect},   {u"DB_Disconnect", DB_Disconnect},
    {u"DB_GetData", DB_GetData},   {u"DB_ExecSQL", DB_ExecSQL},
    {u"DB_Export_To_Excel", DB_Export_To_Excel},
};

void CallDatabaseFunction(const QString& name, const TWordArray& args, TWordStatus& result) {
  static const HandlerTable table(TableId::DB, {kDatabaseFunctions}, ArgumentCountPolicy::WordsWithTextOrKind);
  table.Call(name, args, result);
}

}  // namespace

FunctionUnit& DatabaseUnit() {
  static DescribedUnit unit(TableId::DB, CallDatabaseFunction,
                            {.resetState = CloseConnection, .programEnding = CloseConnection});
  return unit;
}
