#include "verify/SqliteInstallStore.h"

namespace rankserver {

SqliteInstallStore::SqliteInstallStore(const std::string& path) : db_(path) {
  db_.Exec("PRAGMA synchronous=NORMAL");
  db_.Exec(
      "CREATE TABLE IF NOT EXISTS install (install_id TEXT PRIMARY KEY, key_hash TEXT NOT NULL, "
      "seed_secret TEXT NOT NULL, progress TEXT NOT NULL)");
  insert_ = db_.Prepare(
      "INSERT INTO install (install_id, key_hash, seed_secret, progress) VALUES (?, ?, ?, ?)");
  select_ = db_.Prepare("SELECT key_hash, seed_secret, progress FROM install WHERE install_id = ?");
  update_ = db_.Prepare("UPDATE install SET progress = ? WHERE install_id = ?");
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

}  // namespace rankserver
