#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/storage/FolderWriteBack.h"

namespace platform {
namespace {

constexpr std::string_view TempMarker = ".tmp-";
constexpr std::string_view TempPattern = "XXXXXX";

// Closes the descriptor on every path out of a function.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Close(); }

  int Get() const { return fd_; }
  int Close() {
    int result = fd_ >= 0 ? close(fd_) : 0;
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

FileResult Failure(std::string_view step, const std::filesystem::path& path, int err) {
  return {false,
          std::string(step) + " " + path.string() + ": " + std::system_category().message(err)};
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  auto folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// A rename is only durable once the folder holding the names is synced,
// and on a page once the folder is written back to the browser's storage.
int SyncFolder(const std::filesystem::path& folder) {
  UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) return errno;
  if (fsync(fd.Get()) != 0) return errno;
  WriteBackFolder(folder);
  return 0;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// Writes and syncs a new temp file beside `target`. `tempPath` is set once the
// file exists, so that the caller can remove it whatever happens next.
FileResult WriteTemp(const std::filesystem::path& target, std::string_view bytes,
                     std::string& tempPath) {
  std::string name = target.string();
  name += TempMarker;
  name += TempPattern;
  // mkostemp gives a unique name and mode 0600.
  UniqueFd fd(mkostemp(name.data(), O_CLOEXEC));
  if (fd.Get() < 0) return Failure("create temp file for", target, errno);
  tempPath = name;
  int err = WriteAll(fd.Get(), bytes);
  if (err != 0) return Failure("write", tempPath, err);
  if (fsync(fd.Get()) != 0) return Failure("sync", tempPath, errno);
  if (fd.Close() != 0) return Failure("close", tempPath, errno);
  return {true, {}};
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
  return text;
}

// Renames without ever replacing an existing file. Returns 0 or an errno value.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(__EMSCRIPTEN__)
  // The browser's file systems have neither flag nor hard links; the page is
  // the only writer, so looking first cannot race.
  if (access(to.c_str(), F_OK) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#else
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // Filesystems without RENAME_NOREPLACE: a hard link fails on an existing name too.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  if (unlink(from.c_str()) != 0) return errno;
  return 0;
#endif
}

}  // namespace

FileResult WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                           const std::optional<std::filesystem::path>& previousCopy) {
  std::string tempPath;
  FileResult written = WriteTemp(target, bytes, tempPath);
  if (!written.ok) {
    if (!tempPath.empty()) unlink(tempPath.c_str());
    return written;
  }

  bool movedToPrevious = false;
  if (previousCopy) {
    if (rename(target.c_str(), previousCopy->c_str()) == 0) {
      movedToPrevious = true;
    } else if (errno != ENOENT) {
      int err = errno;
      unlink(tempPath.c_str());
      return Failure("keep previous copy of", target, err);
    }
  }
  if (rename(tempPath.c_str(), target.c_str()) != 0) {
    int err = errno;
    unlink(tempPath.c_str());
    if (movedToPrevious) rename(previousCopy->c_str(), target.c_str());
    return Failure("replace", target, err);
  }
  if (int err = SyncFolder(FolderOf(target)); err != 0) {
    return Failure("sync folder of", target, err);
  }
  return {true, {}};
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         std::string* problem) {
  auto fail = [&](std::string reason) -> std::optional<std::string> {
    if (problem) *problem = std::move(reason);
    return std::nullopt;
  };
  // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes;
  // the type is checked on what was opened, so nothing can swap it in between.
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) return fail(std::string("cannot be opened: ") + std::strerror(errno));
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0)
    return fail(std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return fail("is not a regular file");
  std::string bytes;
  char chunk[16384];
  while (true) {
    ssize_t got = read(fd.Get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("cannot be read: ") + std::strerror(errno));
    }
    if (got == 0) return bytes;
    if (bytes.size() + static_cast<size_t>(got) > maxBytes) return fail("is too large");
    bytes.append(chunk, static_cast<size_t>(got));
  }
}

std::optional<std::filesystem::path> SetAside(const std::filesystem::path& path,
                                              std::string* error) {
  const std::string base = path.string() + ".bad-" + UtcStamp();
  int err = 0;
  for (int n = 0; n < 1000; ++n) {
    std::filesystem::path candidate = n == 0 ? base : base + "-" + std::to_string(n);
    err = RenameNoReplace(path, candidate);
    if (err == EEXIST) continue;
    if (err != 0) break;
    // Not fatal if this fails: the file is already out of the way.
    SyncFolder(FolderOf(path));
    return candidate;
  }
  if (error) *error = Failure("set aside", path, err).error;
  return std::nullopt;
}

void RemoveLeftoverTemps(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + std::string(TempMarker);
  std::error_code ec;
  std::filesystem::directory_iterator it(FolderOf(target), ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + TempPattern.size() && name.starts_with(prefix)) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

}  // namespace platform
