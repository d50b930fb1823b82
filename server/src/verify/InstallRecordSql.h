#pragma once

#include <string>

namespace rankserver {

// The owners of the board records, beside the installs (the same for
// SQLite and PostgreSQL): one row a record, found by either side.
inline std::string InstallRecordSchema() {
  return "CREATE TABLE IF NOT EXISTS install_record (object_id TEXT PRIMARY KEY, "
         "install_id TEXT NOT NULL);"
         "CREATE INDEX IF NOT EXISTS install_record_by_install ON install_record (install_id)";
}

// Parameters: the record's id, its new owner. Both dialects read $N.
inline std::string InstallRecordOwn() {
  return "INSERT INTO install_record (object_id, install_id) VALUES ($1, $2) "
         "ON CONFLICT (object_id) DO UPDATE SET install_id = excluded.install_id";
}

}  // namespace rankserver
