#include "store/OpenStore.h"

#include <libpq-fe.h>

#include "store/PostgresScoreStore.h"
#include "store/PostgresTransferStore.h"
#include "store/SqliteScoreStore.h"
#include "store/SqliteTransferStore.h"

namespace rankserver {
namespace {

constexpr std::string_view kSqlitePrefix = "sqlite:";

}  // namespace

std::unique_ptr<ScoreStore> OpenStore(const std::string& db, const std::string& redis,
                                      const std::string& redisPassword) {
  if (db.starts_with(kSqlitePrefix)) {
    return std::make_unique<SqliteScoreStore>(db.substr(kSqlitePrefix.size()));
  }
  return std::make_unique<PostgresScoreStore>(db, redis, redisPassword);
}

std::unique_ptr<TransferStore> OpenTransferStore(const std::string& db) {
  if (db.starts_with(kSqlitePrefix))
    return std::make_unique<SqliteTransferStore>(db.substr(kSqlitePrefix.size()));
  return std::make_unique<PostgresTransferStore>(db);
}

std::string DescribeStore(const std::string& db) {
  if (db.starts_with(kSqlitePrefix)) return db;
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(db.c_str(), &error);
  // libpq's parse message may quote the text, password and all.
  PQfreemem(error);
  if (!options) return "postgresql (unreadable connection settings)";
  std::string text = "postgresql";
  for (const std::string shown : {"host", "port", "dbname", "user"}) {
    for (auto* option = options; option->keyword; ++option) {
      if (option->keyword == shown && option->val && *option->val) {
        text += " " + shown + "=" + option->val;
      }
    }
  }
  PQconninfoFree(options);
  return text;
}

}  // namespace rankserver
