#include "store/StoreSql.h"

namespace rankserver {
namespace {

std::string Placeholder(StoreSql::Dialect dialect, int number) {
  return (dialect == StoreSql::Dialect::Sqlite ? "?" : "$") + std::to_string(number);
}

}  // namespace

std::string StoreSql::Schema(Dialect dialect) {
  const bool sqlite = dialect == Dialect::Sqlite;
  // seq orders equal scores by creation; the id is random and only looked up.
  std::string sql = sqlite ? "CREATE TABLE IF NOT EXISTS hiscore (seq INTEGER PRIMARY KEY, "
                           : "CREATE TABLE IF NOT EXISTS hiscore ("
                             "seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, ";
  sql += "object_id TEXT NOT NULL UNIQUE, name TEXT NOT NULL, score ";
  sql += sqlite ? "REAL" : "DOUBLE PRECISION";
  sql += " NOT NULL);";
  if (sqlite) {
    // One index serves both boards: read backwards for the descending one,
    // with only runs of equal scores put in the order they reached their
    // score (an update that changes a score gives the record a new seq). It
    // also serves the count's scan inside its one leaf range.
    sql += "CREATE INDEX IF NOT EXISTS hiscore_by_score ON hiscore (score, seq);";
    sql +=
        "CREATE TABLE IF NOT EXISTS hiscore_rank_nodes (id INTEGER PRIMARY KEY, "
        "n INTEGER NOT NULL);";
    return sql;
  }
  // PostgreSQL's counts come from the rank index in Redis, kept from these:
  // each row's version orders its saves, and `change` names the transaction
  // that last wrote it, for the index's catch-up. Older tables gain them,
  // and lose the count tree of earlier versions.
  sql +=
      "ALTER TABLE hiscore ADD COLUMN IF NOT EXISTS version BIGINT NOT NULL DEFAULT 1, "
      "ADD COLUMN IF NOT EXISTS change BIGINT NOT NULL DEFAULT 0;";
  sql += "CREATE INDEX IF NOT EXISTS hiscore_by_change ON hiscore (change, seq);";
  sql += "DROP TABLE IF EXISTS hiscore_rank_nodes;";
  // seq is the rank index's member and stays; `reached` orders equal
  // scores by the time each reached its score, from a sequence of its own
  // that a changed score draws from again. An older table's records keep
  // their creation order.
  sql +=
      "CREATE SEQUENCE IF NOT EXISTS hiscore_reached;"
      "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM information_schema.columns WHERE "
      "table_schema = current_schema() AND table_name = 'hiscore' AND column_name = 'reached') "
      "THEN ALTER TABLE hiscore ADD COLUMN reached BIGINT; UPDATE hiscore SET reached = seq; "
      "PERFORM setval('hiscore_reached', COALESCE((SELECT max(seq) FROM hiscore), 0) + 1, false); "
      "ALTER TABLE hiscore ALTER COLUMN reached SET DEFAULT nextval('hiscore_reached'), "
      "ALTER COLUMN reached SET NOT NULL; END IF; END $$;";
  // Both boards read this index, as SQLite's reads its (score, seq).
  sql += "CREATE INDEX IF NOT EXISTS hiscore_by_score_reached ON hiscore (score, reached);";
  sql += "DROP INDEX IF EXISTS hiscore_by_score;";
  return sql;
}

std::string StoreSql::Count(Dialect dialect, int rangeCount, bool scanLeaf) {
  // One branch per range keeps every branch an index range scan.
  std::string sql = "SELECT COALESCE(SUM(n), 0) FROM (";
  int number = 1;
  for (int i = 0; i < rangeCount; ++i) {
    if (i > 0) sql += " UNION ALL ";
    sql += "SELECT n FROM hiscore_rank_nodes WHERE id > " + Placeholder(dialect, number++);
    sql += " AND id <= " + Placeholder(dialect, number++);
  }
  if (scanLeaf) {
    sql += " UNION ALL SELECT 1 AS n FROM hiscore WHERE score > " + Placeholder(dialect, number++);
    sql += " AND score < " + Placeholder(dialect, number++);
  }
  sql += ") AS counted";
  return sql;
}

}  // namespace rankserver
