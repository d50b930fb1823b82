#include "store/SqliteTransferStore.h"

#include "store/TransferSql.h"

namespace rankserver {
namespace {

constexpr auto kSqlite = StoreSql::Dialect::Sqlite;

}  // namespace

SqliteTransferStore::SqliteTransferStore(const std::string& path) : db_(path) {
  db_.Exec(TransferSql::Schema());
  if (!db_.Prepare("SELECT 1 FROM pragma_table_info('transfer_saves') WHERE name = 'carried'")
           ->Step())
    db_.Exec(TransferSql::AddCarried(kSqlite));
  put_ = db_.Prepare(TransferSql::Put(kSqlite));
  beginTry_ = db_.Prepare(TransferSql::BeginTry(kSqlite));
  spend_ = db_.Prepare(TransferSql::Spend(kSqlite));
  removeExpired_ = db_.Prepare(TransferSql::RemoveExpired(kSqlite));
}

SqliteTransferStore::~SqliteTransferStore() = default;

bool SqliteTransferStore::Put(const TransferEntry& entry) {
  std::lock_guard lock(mutex_);
  SqliteReset reset(*put_);
  put_->Bind(1, entry.codeHash)
      .Bind(2, entry.passwordHash)
      .Bind(3, entry.save)
      .Bind(4, entry.expiresAt)
      .Bind(5, entry.carried)
      .Run();
  return sqlite3_changes(db_.Handle()) == 1;
}

std::optional<std::string> SqliteTransferStore::BeginTry(const std::string& codeHash,
                                                         std::int64_t now, int maxTries) {
  std::lock_guard lock(mutex_);
  SqliteReset reset(*beginTry_);
  beginTry_->Bind(1, codeHash).Bind(2, now).Bind(3, std::int64_t{maxTries});
  if (!beginTry_->Step()) return std::nullopt;
  auto passwordHash = beginTry_->Text(0);
  beginTry_->Run();  // the statement's change is made whole before the reset
  return passwordHash;
}

std::optional<SpentTransfer> SqliteTransferStore::Spend(const std::string& codeHash,
                                                        std::int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteReset reset(*spend_);
  spend_->Bind(1, codeHash).Bind(2, now);
  if (!spend_->Step()) return std::nullopt;
  SpentTransfer spent{spend_->Text(0), spend_->Text(1)};
  spend_->Run();
  return spent;
}

std::int64_t SqliteTransferStore::RemoveExpired(std::int64_t now) {
  std::lock_guard lock(mutex_);
  SqliteReset reset(*removeExpired_);
  removeExpired_->Bind(1, now).Run();
  return sqlite3_changes(db_.Handle());
}

}  // namespace rankserver
