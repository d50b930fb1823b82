#include "verify/PostgresInstallStore.h"

#include "verify/InstallRecordSql.h"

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
  connection.Prepare("install_owner_of",
                     "SELECT install_id FROM install_record WHERE object_id = $1");
  connection.Prepare("install_own", InstallRecordOwn());
  connection.Prepare("install_records_of",
                     "SELECT object_id FROM install_record WHERE install_id = $1");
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
  setup.Exec(InstallRecordSchema().c_str());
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

std::optional<std::string> PostgresInstallStore::OwnerOf(const std::string& objectId) {
  PgPool::Lease connection(pool_);
  const auto row = connection->Run("install_owner_of", {objectId});
  if (row->Rows() == 0) return std::nullopt;
  return row->Text(0, 0);
}

void PostgresInstallStore::Own(const std::string& objectId, const std::string& installId) {
  PgPool::Lease connection(pool_);
  connection->Run("install_own", {objectId, installId});
}

std::vector<std::string> PostgresInstallStore::RecordsOf(const std::string& installId) {
  PgPool::Lease connection(pool_);
  const auto rows = connection->Run("install_records_of", {installId});
  std::vector<std::string> records;
  for (int row = 0; row < rows->Rows(); ++row) records.push_back(rows->Text(row, 0));
  return records;
}

}  // namespace rankserver
