#pragma once

#include <string>

namespace rankserver {

// SQL text shared by the SQLite and PostgreSQL stores. Every value travels as
// a bound parameter; only placeholders and fixed names are put into the text.
class StoreSql final {
 public:
  enum class Dialect { Sqlite, Postgres };

  // The statements that create the tables and indexes when missing.
  static std::string Schema(Dialect dialect);

  // Sums the node ranges and, when scanLeaf, counts the records of the one
  // leaf range. Parameters: after/upTo per range, then leafAbove, leafEnd.
  static std::string Count(Dialect dialect, int rangeCount, bool scanLeaf);
};

}  // namespace rankserver
