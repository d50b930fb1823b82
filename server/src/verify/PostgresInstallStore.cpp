#include "verify/PostgresInstallStore.h"

namespace rankserver {
namespace {

void Prepare(PgConnection& connection) {
  connection.Prepare("install_add",
                     "INSERT INTO install (install_id, key_hash, seed_secret, progress) "
                     "VALUES ($1, $2, $3, $4)");
  connection.Prepare("install_lock",
                     "SELECT key_hash, seed_secret, progress FROM install WHERE install_id = $1 "
                     "FOR UPDATE");
  connection.Prepare("install_progress", "UPDATE install SET progress = $2 WHERE install_id = $1");
}

}  // namespace

PostgresInstallStore::PostgresInstallStore(const std::string& conninfo, int connections)
    : pool_(conninfo, connections, Prepare) {
  PgConnection setup(conninfo);
  setup.Exec("BEGIN");
  // The same lock as the records' schema, so starting instances do not race.
  setup.Exec("SELECT pg_advisory_xact_lock(72150417)");
  setup.Exec(
      "CREATE TABLE IF NOT EXISTS install (install_id TEXT PRIMARY KEY, key_hash TEXT NOT NULL, "
      "seed_secret TEXT NOT NULL, progress TEXT NOT NULL)");
  setup.Exec("COMMIT");
}

void PostgresInstallStore::Add(const std::string& installId, const InstallRecord& install) {
  PgPool::Lease connection(pool_);
  connection->Run("install_add",
                  {installId, install.keyHash, install.seedSecret, install.progress});
}

bool PostgresInstallStore::Change(const std::string& installId,
                                  const InstallStore::Changer& change) {
  PgPool::Lease connection(pool_);
  return connection.InTransaction([&] {
    const auto row = connection->Run("install_lock", {installId});
    if (row->Rows() == 0) return false;
    const InstallRecord install{row->Text(0, 0), row->Text(0, 1), row->Text(0, 2)};
    if (const std::optional<std::string> progress = change(install))
      connection->Run("install_progress", {installId, *progress});
    return true;
  });
}

}  // namespace rankserver
