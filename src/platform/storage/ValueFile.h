#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/ValueMap.h"

namespace platform {

class FlushWriter;

// Where a flush has got to, for whoever watches the store's flushes.
enum class FlushStep { Queued, Writing, Written, Failed };
// Told when a flush is handed to the writer thread, before it writes (with the
// values it writes) and after it (with the values now on disk, or the same
// values when they did not get there). A watcher of a store that writes in the
// background hears all but Queued from the writer thread.
using FlushWatcher = std::function<void(FlushStep step, const nlohmann::json& values)>;

// What a store made of a file's bytes: the values, or why they are unusable.
struct DecodedValues {
  std::optional<ValueMap> values;
  std::string problem;
};

// A ValueMap kept in memory and mirrored to a main file plus the previous good
// copy beside it. The save store and the preferences both build on this; what
// differs between them is only how values become bytes, which they pass in.
//
// Crash safety: Flush writes a synced temp file, renames the main file to the
// previous copy, renames the temp onto the main file and syncs the folder. At any
// moment the disk holds a complete main file, or (between the two renames) no
// main file and a complete previous copy, which Load then uses. So a crash or
// power loss leaves the old state or the new one, never a mix.
//
// Given a FlushWriter, Flush encodes the values on the caller's thread and
// leaves the writing to the writer's: flushes land in the order they were
// made, and the one being written is the only one a crash can catch halfway.
//
// A flush that failed (a full disk) keeps its values as unsaved; the store
// tries again when DueForRetry says so (its host asks every frame) and at
// quit, until a write lands. Failing() is what the game tells the player.
class ValueFile {
 public:
  using Encoder = std::function<std::string(const ValueMap&)>;
  using Decoder = std::function<DecodedValues(std::string_view bytes)>;
  // What must be on disk before the file (the save's key); false with the reason.
  using Prerequisite = std::function<bool(std::string* problem)>;

  // `label` names the store in log lines ("save", "preferences"); `write`
  // replaces the main file (WriteFileAtomic unless a test gives another).
  ValueFile(std::string label, std::filesystem::path mainPath, std::filesystem::path previousPath,
            AtomicWriter write = WriteFileAtomic);
  // Waits for this file's flushes still with the writer.
  ~ValueFile();
  ValueFile(const ValueFile&) = delete;
  ValueFile& operator=(const ValueFile&) = delete;

  // From now on flushes are written on `writer`'s thread; it must outlive this.
  void WriteInBackground(FlushWriter& writer) { writer_ = &writer; }
  // Returns once every flush so far has been written or has failed.
  void WaitForFlushes();

  // Makes the folder if needed and clears temp files a killed flush left behind.
  void Prepare();
  // Makes the folder again if it has gone (the player cleared it while playing).
  bool EnsureFolder(std::string* problem) const;

  // Loads the main file, else the previous copy, else starts empty. A file that
  // cannot be decoded is set aside with a warning and the next one is tried.
  void Load(const Decoder& decode);

  bool HasFiles() const;
  // Sets aside any existing main file and previous copy, for when they cannot be
  // trusted as a whole (their key is gone).
  void SetAsideAll(std::string_view reason);

  // Writes the values if they changed since the last successful flush. On failure
  // logs a warning and keeps the values, so a later flush can try again. In the
  // background it returns true once the flush is handed to the writer.
  bool Flush(const Encoder& encode, const Prerequisite& first = {});
  // Logs why a flush failed and returns false, for the stores' own steps too.
  bool FlushFailed(std::string_view reason) const;

  // One watcher at most; an empty one stops the watching. Flushes that find
  // nothing changed write nothing and are not told.
  void Watch(FlushWatcher watcher) { watcher_ = std::move(watcher); }

  bool HasUnsavedChanges() const { return changed_ || failing_; }
  // The last write did not reach the disk, or on a page its folder did not
  // reach the browser's storage, and no write since has.
  bool Failing() const;
  // Only the write to the disk failed (what a retry can mend here).
  bool WriteFailed() const { return failing_; }
  // Called on the writer's thread after each write in the background, so a
  // resting host wakes to see how it went.
  void SetWake(std::function<void()> wake);
  // Whether a failed write is due to be tried again, `elapsedSeconds` after
  // the last call: first a second after it failed, then less and less often
  // (up to every 16 s) while it keeps failing, never while one is on its way.
  bool DueForRetry(float elapsedSeconds);
  const ValueMap& Values() const { return values_; }
  void Set(const std::string& key, StoredValue value);
  // Every value at once (a save brought from another install).
  void ReplaceAll(ValueMap values);

 private:
  void SetAsideFile(const std::filesystem::path& path, std::string_view reason);
  // Writes the bytes as the main file; runs on the writer's thread in the background.
  bool Write(const std::string& bytes, const Prerequisite& first, const nlohmann::json& told);
  void Tell(FlushStep step, const nlohmann::json& values) const;

  std::string label_;
  std::filesystem::path mainPath_;
  std::filesystem::path previousPath_;
  ValueMap values_;
  bool changed_ = false;
  AtomicWriter write_;
  // Set by a write that failed and cleared by one that landed, so the next
  // flush tries again even when nothing changed since.
  std::atomic<bool> failing_ = false;
  // Flushes handed to the writer and not yet written or failed.
  std::atomic<int> inFlight_ = 0;
  std::mutex wakeMutex_;
  std::function<void()> wake_;
  float retryWait_ = FirstRetryWait;
  float sinceRetry_ = 0.0f;
  static constexpr float FirstRetryWait = 1.0f;
  static constexpr float LongestRetryWait = 16.0f;
  // Only a main file known to be good may become the previous copy; a damaged one
  // that could not be set aside must not push out the last good copy. Once
  // flushes are in the background, only the writer's thread touches it.
  bool mainIsGood_ = false;
  FlushWatcher watcher_;
  FlushWriter* writer_ = nullptr;
};

}  // namespace platform
