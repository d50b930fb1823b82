#pragma once

#include <string>

#include "store/StoreSql.h"

namespace rankserver {

// The SQL of the transfer codes' table, the same for SQLite and PostgreSQL
// but for the placeholders. Every value travels as a bound parameter.
class TransferSql final {
 public:
  using Dialect = StoreSql::Dialect;

  static std::string Schema();
  // A table made before codes carried an install gains the column.
  static std::string AddCarried(Dialect dialect);
  // Parameters: code hash, password hash, save, expiry, carried.
  static std::string Put(Dialect dialect);
  // Parameters: code hash, now, the most tries; returns the password hash.
  static std::string BeginTry(Dialect dialect);
  // Parameters: code hash, now; returns the save and what was carried.
  static std::string Spend(Dialect dialect);
  // Parameter: now.
  static std::string RemoveExpired(Dialect dialect);
};

}  // namespace rankserver
