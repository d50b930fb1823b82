#include "platform/storage/DataDir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr const char* AppFolder = "solmea-rpg";

// An environment value counts only when it is an absolute path; a relative one
// would make the data folder depend on where the game happened to be started.
std::filesystem::path AbsoluteOrNone(std::string_view value) {
  if (value.empty()) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path HomeFromUserDatabase() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir) {
    return {};
  }
  std::filesystem::path home(found->pw_dir);
  return home.is_absolute() ? home : std::filesystem::path();
}

}  // namespace

std::filesystem::path DefaultDataDir(std::string_view xdgDataHome, std::string_view home) {
  if (auto xdg = AbsoluteOrNone(xdgDataHome); !xdg.empty()) return xdg / AppFolder;
  auto homeDir = AbsoluteOrNone(home);
  if (homeDir.empty()) homeDir = HomeFromUserDatabase();
  if (homeDir.empty()) {
    // No home at all (a stripped-down service account): the working folder is
    // the only place left that the user can be expected to find.
    LogWarning("data folder: no home folder known; using the working folder");
    homeDir = std::filesystem::current_path();
  }
  return homeDir / ".local" / "share" / AppFolder;
}

void EnsureDir(const std::filesystem::path& dir) {
  // Walk down from the root so that every folder made here gets 0700, not
  // whatever the umask would give create_directories.
  std::filesystem::path current;
  for (const auto& part : dir) {
    current /= part;
    if (mkdir(current.c_str(), 0700) == 0) continue;
    int err = errno;
    // An existing folder can still fail mkdir with EACCES or EROFS higher up the tree.
    std::error_code ec;
    if (std::filesystem::is_directory(current, ec)) continue;
    if (err == EEXIST) err = ENOTDIR;
    throw std::filesystem::filesystem_error("cannot create data folder", current,
                                            std::error_code(err, std::generic_category()));
  }
}

}  // namespace platform
