#include "store/SqliteDb.h"

#include <mutex>

namespace rankserver {
namespace {

[[noreturn]] void Fail(sqlite3* db, const char* what) {
  // SQLite's messages name tables and constraints, never bound values.
  throw SqliteError(std::string("sqlite: ") + what + ": " + (db ? sqlite3_errmsg(db) : "no memory"),
                    db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM);
}

// Before SQLite's first use in the process. Its memory statistics take one
// process-wide mutex on every allocation, which the many reader threads and
// the writer then queue for; this server reads none of them. If SQLite is
// already in use the call is refused, and only the speed-up is lost.
void ConfigureSqliteOnce() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, const std::string& sql) : db_(db) {
  if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement_, nullptr) != SQLITE_OK) {
    Fail(db, "prepare");
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
  if (sqlite3_bind_double(statement_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
  if (sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(db_, "bind");
  }
  return *this;
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "step");
}

void SqliteStatement::Run() {
  while (Step()) {
  }
}

void SqliteStatement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::Double(int column) const {
  return sqlite3_column_double(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return text ? std::string(text, sqlite3_column_bytes(statement_, column)) : std::string();
}

SqliteDb::SqliteDb(const std::string& path) {
  ConfigureSqliteOnce();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "no memory";
    const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqliteError("sqlite: open: " + message, code);
  }
  sqlite3_busy_timeout(db_, 5000);
  // A save rewrites scattered pages (the record, its index entries, the
  // count nodes), each a whole page in the log: small pages make the log a
  // quarter as long per save. Only a new database takes it; an existing one
  // keeps its page size.
  //
  // A commit is in the log, in the operating system's hands, before the
  // save is answered, so a killed server loses nothing. NORMAL flushes the
  // log to the disk only when it is copied back: a power cut keeps the
  // database consistent but may lose the last saves, which a score board
  // can bear for the write speed.
  try {
    Exec("PRAGMA page_size=1024; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  } catch (const SqliteError&) {
    // A file that is no database: the connection closes with the refusal.
    sqlite3_close(db_);
    throw;
  }
}

SqliteDb::~SqliteDb() { sqlite3_close(db_); }

void SqliteDb::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw SqliteError("sqlite: " + message, sqlite3_extended_errcode(db_));
  }
}

std::unique_ptr<SqliteStatement> SqliteDb::Prepare(const std::string& sql) {
  return std::make_unique<SqliteStatement>(db_, sql);
}

}  // namespace rankserver
