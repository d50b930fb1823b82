#include "store/PostgresTransferStore.h"

#include "store/TransferSql.h"

namespace rankserver {
namespace {

constexpr auto kPostgres = StoreSql::Dialect::Postgres;

void PrepareTransfers(PgConnection& connection) {
  connection.Prepare("transfer_put", TransferSql::Put(kPostgres));
  connection.Prepare("transfer_try", TransferSql::BeginTry(kPostgres));
  connection.Prepare("transfer_spend", TransferSql::Spend(kPostgres));
  connection.Prepare("transfer_expire", TransferSql::RemoveExpired(kPostgres));
}

}  // namespace

PostgresTransferStore::PostgresTransferStore(const std::string& conninfo, int connections)
    : pool_(conninfo, connections, PrepareTransfers) {
  // Instances starting together must not race to create the same table
  // (the ranking's tables take the same lock).
  PgConnection setup(conninfo);
  setup.Exec("BEGIN");
  setup.Exec("SELECT pg_advisory_xact_lock(72150417)");
  setup.Exec(TransferSql::Schema().c_str());
  setup.Exec(TransferSql::AddCarried(kPostgres).c_str());
  setup.Exec("COMMIT");
}

bool PostgresTransferStore::Put(const TransferEntry& entry) {
  PgPool::Lease lease(pool_);
  return lease
             ->Run("transfer_put", {entry.codeHash, entry.passwordHash, entry.save,
                                    std::to_string(entry.expiresAt), entry.carried})
             ->Affected() == 1;
}

std::optional<std::string> PostgresTransferStore::BeginTry(const std::string& codeHash,
                                                           std::int64_t now, int maxTries) {
  PgPool::Lease lease(pool_);
  const auto found =
      lease->Run("transfer_try", {codeHash, std::to_string(now), std::to_string(maxTries)});
  if (found->Rows() == 0) return std::nullopt;
  return found->Text(0, 0);
}

std::optional<SpentTransfer> PostgresTransferStore::Spend(const std::string& codeHash,
                                                          std::int64_t now) {
  PgPool::Lease lease(pool_);
  const auto found = lease->Run("transfer_spend", {codeHash, std::to_string(now)});
  if (found->Rows() == 0) return std::nullopt;
  return SpentTransfer{found->Text(0, 0), found->Text(0, 1)};
}

std::int64_t PostgresTransferStore::RemoveExpired(std::int64_t now) {
  PgPool::Lease lease(pool_);
  return lease->Run("transfer_expire", {std::to_string(now)})->Affected();
}

}  // namespace rankserver
