#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How a file operation ended. `error` names the step and the system's reason
// (errno text) so that a warning in the log says what actually went wrong.
struct FileResult {
  bool ok = false;
  std::string error;
};

// Replaces `target` with `bytes` so that, whatever happens (crash, power loss,
// full disk), the file holds either its old contents or the new ones. The bytes
// go to a fresh temp file beside the target (mode 0600), which is synced and
// renamed over the target; the folder is synced after. When `previousCopy` is
// given, an existing target is first renamed there, so the last good version
// stays on disk. On failure the temp file is removed and the target keeps its
// old contents (at worst it is left under `previousCopy`).
FileResult WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                           const std::optional<std::filesystem::path>& previousCopy = {});

// WriteFileAtomic's signature, so a store can be handed another writer (a
// test's disk that fills up) in its place.
using AtomicWriter =
    std::function<FileResult(const std::filesystem::path& target, std::string_view bytes,
                             const std::optional<std::filesystem::path>& previousCopy)>;

// The most a store's file may hold; a save never comes near it.
inline constexpr std::size_t MaxStoreFileBytes = 4 << 20;

// The whole contents of `path`, or nothing (and the reason in `problem` when
// given) if it cannot be read, is larger than `maxBytes` (anything that big
// is not ours) or is not a regular file: a FIFO, a device
// or a socket in a store's place is never waited on.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::size_t maxBytes = MaxStoreFileBytes,
                                         std::string* problem = nullptr);

// Moves a damaged file out of the way without losing it, for a person to look at
// later: `<name>.bad-<UTC yyyymmddThhmmss>` in the same folder, with `-1`, `-2`...
// added if that name is taken. Returns the new path, or nothing (and the reason in
// `error` when given) if the file could not be moved.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                              std::string* error = nullptr);

// Removes temp files that a killed WriteFileAtomic(target, ...) left behind. Only
// call it while nothing else is writing that target.
void RemoveLeftoverTemps(const std::filesystem::path& target);

}  // namespace platform
