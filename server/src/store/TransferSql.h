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
  // Parameters: code hash, password hash, save, expiry.
  static std::string Put(Dialect dialect);
  // Parameters: code hash, now, the most tries; returns the password hash.
  static std::string BeginTry(Dialect dialect);
  // Parameters: code hash, now; returns the save.
  static std::string Spend(Dialect dialect);
  // Parameter: now.
  static std::string RemoveExpired(Dialect dialect);
};

}  // namespace rankserver
