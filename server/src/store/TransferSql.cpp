#include "store/TransferSql.h"

namespace rankserver {
namespace {

// $1, $2 ... in PostgreSQL's text; SQLite reads ?1, ?2 ... the same way.
std::string Numbered(StoreSql::Dialect dialect, std::string sql) {
  if (dialect == StoreSql::Dialect::Postgres) return sql;
  for (auto& c : sql)
    if (c == '$') c = '?';
  return sql;
}

}  // namespace

std::string TransferSql::Schema() {
  // The code is the key, kept only as its hash; tries counts every check of a
  // password, the right one included. BIGINT is an integer to both.
  return "CREATE TABLE IF NOT EXISTS transfer_saves (code_hash TEXT PRIMARY KEY, "
         "password_hash TEXT NOT NULL, save TEXT NOT NULL, tries INTEGER NOT NULL DEFAULT 0, "
         "expires_at BIGINT NOT NULL, carried TEXT NOT NULL DEFAULT '');"
         "CREATE INDEX IF NOT EXISTS transfer_saves_by_expiry ON transfer_saves (expires_at);";
}

std::string TransferSql::AddCarried(Dialect dialect) {
  // SQLite has no IF NOT EXISTS here: its store asks first.
  return std::string("ALTER TABLE transfer_saves ADD COLUMN ") +
         (dialect == Dialect::Postgres ? "IF NOT EXISTS " : "") +
         "carried TEXT NOT NULL DEFAULT ''";
}

std::string TransferSql::Put(Dialect dialect) {
  return Numbered(
      dialect,
      "INSERT INTO transfer_saves (code_hash, password_hash, save, expires_at, carried) "
      "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (code_hash) DO NOTHING");
}

std::string TransferSql::BeginTry(Dialect dialect) {
  return Numbered(dialect,
                  "UPDATE transfer_saves SET tries = tries + 1 WHERE code_hash = $1 AND "
                  "expires_at > $2 AND tries < $3 RETURNING password_hash");
}

std::string TransferSql::Spend(Dialect dialect) {
  return Numbered(dialect,
                  "DELETE FROM transfer_saves WHERE code_hash = $1 AND expires_at > $2 "
                  "RETURNING save, carried");
}

std::string TransferSql::RemoveExpired(Dialect dialect) {
  return Numbered(dialect, "DELETE FROM transfer_saves WHERE expires_at <= $1");
}

}  // namespace rankserver
