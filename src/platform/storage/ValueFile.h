#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/ValueMap.h"

namespace platform {

// Where a flush has got to, for whoever watches the store's flushes.
enum class FlushStep { Writing, Written, Failed };
// Told before a flush writes (with the values it writes) and after it (with the
// values now on disk, or the same values when they did not get there).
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
class ValueFile {
 public:
  using Encoder = std::function<std::string(const ValueMap&)>;
  using Decoder = std::function<DecodedValues(std::string_view bytes)>;

  // `label` names the store in log lines ("save", "preferences").
  ValueFile(std::string label, std::filesystem::path mainPath, std::filesystem::path previousPath);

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
  // logs a warning and keeps the values, so a later flush can try again.
  bool Flush(const Encoder& encode);
  // Logs why a flush failed and returns false, for the stores' own steps too.
  bool FlushFailed(std::string_view reason) const;

  // One watcher at most; an empty one stops the watching. Flushes that find
  // nothing changed write nothing and are not told.
  void Watch(FlushWatcher watcher) { watcher_ = std::move(watcher); }

  bool HasUnsavedChanges() const { return changed_; }
  const ValueMap& Values() const { return values_; }
  void Set(const std::string& key, StoredValue value);

 private:
  void SetAsideFile(const std::filesystem::path& path, std::string_view reason);
  void Tell(FlushStep step) const;

  std::string label_;
  std::filesystem::path mainPath_;
  std::filesystem::path previousPath_;
  ValueMap values_;
  bool changed_ = false;
  // Only a main file known to be good may become the previous copy; a damaged one
  // that could not be set aside must not push out the last good copy.
  bool mainIsGood_ = false;
  FlushWatcher watcher_;
};

}  // namespace platform
