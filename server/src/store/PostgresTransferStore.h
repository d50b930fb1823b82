#pragma once

#include <string>

#include "store/PostgresPool.h"
#include "store/TransferStore.h"

namespace rankserver {

// The transfer codes in the ranking's PostgreSQL database, in a small pool
// of their own so that transfers never hold up a score. Each operation is
// one statement on one row, atomic by itself, however many server
// instances share the database.
class PostgresTransferStore final : public TransferStore {
 public:
  // Connects (libpq URL or key=value text) and creates the table when missing.
  explicit PostgresTransferStore(const std::string& conninfo, int connections = 4);

  bool Put(const TransferEntry& entry) override;
  std::optional<std::string> BeginTry(const std::string& codeHash, std::int64_t now,
                                      int maxTries) override;
  std::optional<SpentTransfer> Spend(const std::string& codeHash, std::int64_t now) override;
  std::int64_t RemoveExpired(std::int64_t now) override;

 private:
  PgPool pool_;
};

}  // namespace rankserver
