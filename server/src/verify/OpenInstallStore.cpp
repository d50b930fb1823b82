#include "verify/OpenInstallStore.h"

#include "verify/PostgresInstallStore.h"
#include "verify/SqliteInstallStore.h"

namespace rankserver {

std::unique_ptr<InstallStore> OpenInstallStore(const std::string& db) {
  constexpr std::string_view kSqlitePrefix = "sqlite:";
  if (db.starts_with(kSqlitePrefix))
    return std::make_unique<SqliteInstallStore>(db.substr(kSqlitePrefix.size()) + ".installs");
  return std::make_unique<PostgresInstallStore>(db);
}

}  // namespace rankserver
