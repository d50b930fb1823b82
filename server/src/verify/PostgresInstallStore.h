#pragma once

#include <string>

#include "store/PostgresPool.h"
#include "verify/InstallStore.h"

namespace rankserver {

// The installs in the records' PostgreSQL database, table "install". A
// change locks the install's row (SELECT ... FOR UPDATE) until it commits,
// so instances sharing the database replay one install's requests in turn.
class PostgresInstallStore final : public InstallStore {
 public:
  explicit PostgresInstallStore(const std::string& conninfo, int connections = 16);

  void Add(const std::string& installId, const InstallRecord& install) override;
  bool Change(const std::string& installId, const InstallStore::Changer& change) override;
  std::optional<std::string> OwnerOf(const std::string& objectId) override;
  void Own(const std::string& objectId, const std::string& installId) override;
  std::vector<std::string> RecordsOf(const std::string& installId) override;

 private:
  PgPool pool_;
};

}  // namespace rankserver
