#include "verify/SqliteInstallStore.h"

#include "verify/InstallRecordSql.h"

namespace rankserver {

SqliteInstallStore::SqliteInstallStore(const std::string& path) : db_(path) {
  db_.Exec("PRAGMA synchronous=NORMAL");
  db_.Exec(
      "CREATE TABLE IF NOT EXISTS install (install_id TEXT PRIMARY KEY, key_hash TEXT NOT NULL, "
      "seed_secret TEXT NOT NULL, progress TEXT NOT NULL)");
  db_.Exec(InstallRecordSchema());
  insert_ = db_.Prepare(
      "INSERT INTO install (install_id, key_hash, seed_secret, progress) VALUES (?, ?, ?, ?)");
  select_ = db_.Prepare("SELECT key_hash, seed_secret, progress FROM install WHERE install_id = ?");
  update_ = db_.Prepare("UPDATE install SET progress = ? WHERE install_id = ?");
  ownerOf_ = db_.Prepare("SELECT install_id FROM install_record WHERE object_id = ?");
  own_ = db_.Prepare(InstallRecordOwn());
  recordsOf_ = db_.Prepare("SELECT object_id FROM install_record WHERE install_id = ?");
}

void SqliteInstallStore::Add(const std::string& installId, const InstallRecord& install) {
  std::lock_guard lock(mutex_);
  SqliteReset reset(*insert_);
  insert_->Bind(1, installId)
      .Bind(2, install.keyHash)
      .Bind(3, install.seedSecret)
      .Bind(4, install.progress)
      .Run();
}

bool SqliteInstallStore::Change(const std::string& installId, const InstallStore::Changer& change) {
  std::lock_guard lock(mutex_);
  InstallRecord install;
  {
    SqliteReset reset(*select_);
    select_->Bind(1, installId);
    if (!select_->Step()) return false;
    install = {select_->Text(0), select_->Text(1), select_->Text(2)};
  }
  const std::optional<std::string> progress = change(install);
  if (!progress) return true;
  SqliteReset reset(*update_);
  update_->Bind(1, *progress).Bind(2, installId).Run();
  return true;
}

std::optional<std::string> SqliteInstallStore::OwnerOf(const std::string& objectId) {
  std::lock_guard lock(mutex_);
  SqliteReset reset(*ownerOf_);
  ownerOf_->Bind(1, objectId);
  if (!ownerOf_->Step()) return std::nullopt;
  return ownerOf_->Text(0);
}

void SqliteInstallStore::Own(const std::string& objectId, const std::string& installId) {
  std::lock_guard lock(mutex_);
  SqliteReset reset(*own_);
  own_->Bind(1, objectId).Bind(2, installId).Run();
}

std::vector<std::string> SqliteInstallStore::RecordsOf(const std::string& installId) {
  std::lock_guard lock(mutex_);
  SqliteReset reset(*recordsOf_);
  recordsOf_->Bind(1, installId);
  std::vector<std::string> records;
  while (recordsOf_->Step()) records.push_back(recordsOf_->Text(0));
  return records;
}

}  // namespace rankserver
