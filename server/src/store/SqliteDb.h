#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/ScoreStore.h"

namespace rankserver {

// A failure SQLite reported, with its result code.
class SqliteError final : public StoreError {
 public:
  SqliteError(const std::string& message, int code) : StoreError(message), code_(code) {}
  int Code() const { return code_; }
  // The file is not (or no longer) a database SQLite can read: overwritten,
  // truncated or damaged. Nothing more may be written to it.
  bool Damaged() const {
    const int primary = code_ & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  }
  bool DiskFull() const { return (code_ & 0xff) == SQLITE_FULL; }

 private:
  int code_;
};

// A prepared SQLite statement that resets itself after use, so a cached
// statement is always ready for its next binding. Failures throw StoreError.
class SqliteStatement final {
 public:
  SqliteStatement(sqlite3* db, const std::string& sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, double value);
  SqliteStatement& Bind(int index, std::string_view value);

  // Steps once: true while a row is available.
  bool Step();
  // Steps to the end, for statements that return no rows.
  void Run();
  // Resets and clears the bindings (done by the owner once a query is read).
  void Reset();

  std::int64_t Int(int column) const;
  double Double(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// Resets a statement when a scope ends, however it ends.
class SqliteReset final {
 public:
  explicit SqliteReset(SqliteStatement& statement) : statement_(statement) {}
  ~SqliteReset() { statement_.Reset(); }
  SqliteReset(const SqliteReset&) = delete;
  SqliteReset& operator=(const SqliteReset&) = delete;

 private:
  SqliteStatement& statement_;
};

// One open SQLite connection, set up for many readers beside one writer
// (write-ahead log, a busy time-out for writers of other processes).
class SqliteDb final {
 public:
  explicit SqliteDb(const std::string& path);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  void Exec(const std::string& sql);
  std::unique_ptr<SqliteStatement> Prepare(const std::string& sql);
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace rankserver
