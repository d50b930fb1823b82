#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/ValueFile.h"

namespace platform {

// Settings the player may well edit by hand (volume, language, last server):
// ints and texts under text keys, kept in memory and written by Flush. Nothing is
// signed, since nothing here is worth cheating on. Flushing is as crash-safe as
// for the save store, with the same previous copy; a file that cannot be read
// is set aside with a warning and the previous copy, else defaults, is used.
//
// Files in the data folder: prefs.json and prefs.prev (the one before), readable JSON:
//   {"format": 1, "ints": {"volume": 80}, "texts": {"language": "fi"}}
// Texts are UTF-8; invalid sequences are saved as U+FFFD.
class PlainPrefs {
 public:
  explicit PlainPrefs(std::filesystem::path dataDir);
  // Settings still failing to save get one more try before the store goes.
  ~PlainPrefs();
  PlainPrefs(const PlainPrefs&) = delete;
  PlainPrefs& operator=(const PlainPrefs&) = delete;

  int32_t ReadInt(const std::string& key, int32_t defaultValue) const;
  void WriteInt(const std::string& key, int32_t value);
  std::string ReadText(const std::string& key, const std::string& defaultValue) const;
  void WriteText(const std::string& key, const std::string& value);
  // Whether the key holds a value of either kind.
  bool HasKey(const std::string& key) const;

  // Writes every change so far, all or nothing. Returns false (and logs why) if the
  // disk refused; the values stay in memory and on disk as they were.
  bool Flush();
  // Lets a tool follow every flush that writes (the crash tests do).
  void WatchFlushes(FlushWatcher watcher) { file_.Watch(std::move(watcher)); }
  // Flushes from now on are written on the writer's thread (see ValueFile).
  void WriteInBackground(FlushWriter& writer) { file_.WriteInBackground(writer); }
  // Returns once every flush so far is on disk or has failed.
  void WaitForFlushes() { file_.WaitForFlushes(); }
  // Tries a failed flush again when it is due; the host calls it every step.
  void RetryFailedFlush(float elapsedSeconds) {
    if (file_.DueForRetry(elapsedSeconds)) Flush();
  }
  // Whether the last write failed and no write has landed since.
  bool Failing() const { return file_.Failing(); }
  // Wakes a resting host after each write in the background (ValueFile).
  void SetWake(std::function<void()> wake) { file_.SetWake(std::move(wake)); }

  // Every key with its value, sorted by key: ints as numbers, texts as strings.
  nlohmann::json Dump() const;

 private:
  ValueFile file_;
};

}  // namespace platform
