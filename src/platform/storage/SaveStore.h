#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/InstallKey.h"
#include "platform/storage/ValueFile.h"
#include "platform/storage/ValueStore.h"

namespace platform {

// The player's progress: ints and flags under text keys, kept in memory and
// written to disk only by Flush, so the game decides when a checkpoint is taken.
// Saves are signed with a per-install key so that hand-edited, damaged or
// copied-in files are noticed; such a file is set aside (never deleted) and the
// last good copy, else a fresh start, is used. Loading never throws for bad files.
//
// Files in the data folder:
//   install.key  32 random bytes, the signing key; mode 0600.
//   save.dat     the current save; save.prev is the one before it.
//   *.bad-<UTC yyyymmddThhmmss>[-n]  files that failed their check, kept for a person.
// A save file is two lines:
//   {"flags":{"met_sage":true},"format":1,"ints":{"gold":120}}
//   <HMAC-SHA512-256 (crypto_auth) of the first line, without its newline, as 64 hex digits>
// The first line is compact JSON with keys sorted, so equal values give equal bytes.
//
// Not safe to use from more than one thread; the game calls it from the main
// thread, and only the writer thread it may be given writes the files then.
class SaveStore final : public ValueStore {
 public:
  // `write` replaces a file on disk (WriteFileAtomic unless a test gives another).
  explicit SaveStore(std::filesystem::path dataDir, AtomicWriter write = WriteFileAtomic);
  // A save still failing gets one more try before the store goes (the game quits).
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  int32_t ReadInt(const std::string& key, int32_t defaultValue) const override;
  void WriteInt(const std::string& key, int32_t value) override;
  bool ReadFlag(const std::string& key, bool defaultValue) const override;
  void WriteFlag(const std::string& key, bool value) override;

  // Makes every write so far durable, all or nothing. Returns false (and logs why)
  // if the disk refused; the values stay in memory and on disk as they were.
  bool Flush() override;
  // Runs first in every flush: another file that must be on disk no later
  // than the save written after it (the writes go to the disk in order).
  void FlushFirst(std::function<void()> first) { first_ = std::move(first); }
  // Lets a tool follow every flush that writes (the crash tests do).
  void WatchFlushes(FlushWatcher watcher) { file_.Watch(std::move(watcher)); }
  // Flushes from now on are written on the writer's thread (see ValueFile).
  void WriteInBackground(FlushWriter& writer) { file_.WriteInBackground(writer); }
  // Returns once every flush so far is on disk or has failed.
  void WaitForFlushes() { file_.WaitForFlushes(); }
  // The last flush did not get the progress saved, and none since has.
  bool Failing() const { return file_.Failing(); }
  // Wakes a resting host after each write in the background (ValueFile).
  void SetWake(std::function<void()> wake) { file_.SetWake(std::move(wake)); }
  // Tries a failed flush again when it is due; the host calls it every step.
  void RetryFailedFlush(float elapsedSeconds) {
    if (file_.DueForRetry(elapsedSeconds)) Flush();
  }

  // Every key with its value, sorted by key: ints as numbers, flags as true/false.
  nlohmann::json Dump() const;

  // The values as the first line of the file holds them, unsigned: a save
  // to carry to another install.
  nlohmann::json Document() const;
  // Takes every value of such a document in place of the ones held, checked
  // as a file's are, to be signed with this install's key when flushed.
  // False, changing nothing, for a document this version does not understand.
  bool Replace(const nlohmann::json& document);

 private:
  // Held by pointer so the key's bytes never move or get copied with the store.
  std::unique_ptr<InstallKey> key_;
  ValueFile file_;
  std::function<void()> first_;
};

}  // namespace platform
