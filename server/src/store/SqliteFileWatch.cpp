/*
 * Detects outside interference with a SQLite database file or its write-ahead log and latches it
 * in gone_, which is never cleared. The constructor's snapshot is the baseline. Intact checks
 * inotify close events and the device and inode of both paths under identityMutex_, then size,
 * time and header against content_ under contentMutex_. OwnWrite holds contentMutex_ around the
 * store's own writes and renews content_ at the end, so those changes do not count as foreign.
 */
#include "store/SqliteFileWatch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "core/Log.h"

namespace rankserver {
namespace {

constexpr char kHeaderStart[] = "SQLite format 3";
constexpr off_t kChangeCounterAt = 24;
constexpr const char* kWrittenByAnother =
    "the database file was written by another hand while the server ran (truncated or copied "
    "over)";

}  // namespace

SqliteFileWatch::SqliteFileWatch(std::string databasePath)
    : databasePath_(std::move(databasePath)), logPath_(databasePath_ + "-wal") {
  database_ = IdentityOf(databasePath_);
  log_ = IdentityOf(logPath_);
  databaseDescriptor_ = open(databasePath_.c_str(), O_RDONLY | O_CLOEXEC);
  content_ = ContentNow();
  closedAfterWriting_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Without inotify the identity and content checks still work; -1 makes WrittenAndClosedByAnother
  // answer false.
  if (closedAfterWriting_ >= 0 &&
      inotify_add_watch(closedAfterWriting_, databasePath_.c_str(), IN_CLOSE_WRITE) < 0) {
    close(closedAfterWriting_);
    closedAfterWriting_ = -1;
  }
}

SqliteFileWatch::~SqliteFileWatch() {
  if (closedAfterWriting_ >= 0) close(closedAfterWriting_);
  if (databaseDescriptor_ >= 0) close(databaseDescriptor_);
}

bool SqliteFileWatch::WrittenAndClosedByAnother() {
  if (closedAfterWriting_ < 0) return false;
  alignas(inotify_event) char events[4096];
  // The descriptor is non-blocking, so with no event pending read returns -1 at once. Reading
  // consumes the events, so the caller must latch a true answer: the next call may find nothing.
  return read(closedAfterWriting_, events, sizeof events) > 0;
}

SqliteFileWatch::Identity SqliteFileWatch::IdentityOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {};
  return {true, status.st_dev, status.st_ino};
}

bool SqliteFileWatch::Same(const Identity& a, const Identity& b) {
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode;
}

SqliteFileWatch::Content SqliteFileWatch::ContentNow() const {
  Content content;
  struct stat status {};
  if (databaseDescriptor_ < 0 || fstat(databaseDescriptor_, &status) != 0) return content;
  content.size = status.st_size;
  content.modified = status.st_mtim;
  unsigned char header[kChangeCounterAt + 4] = {};
  // A file shorter than 28 bytes keeps header false and the counter 0. The comparison includes the
  // terminating zero, 16 bytes in all.
  if (pread(databaseDescriptor_, header, sizeof header, 0) == sizeof header) {
    content.header = std::memcmp(header, kHeaderStart, sizeof kHeaderStart) == 0;
    // Stored big-endian: bytes 0, 0, 1, 2 give 258.
    content.changeCounter = (std::uint32_t{header[24]} << 24) | (std::uint32_t{header[25]} << 16) |
                            (std::uint32_t{header[26]} << 8) | header[27];
  }
  return content;
}

bool SqliteFileWatch::SameContent(const Content& now) const {
  return now.size == content_.size && now.modified.tv_sec == content_.modified.tv_sec &&
         now.modified.tv_nsec == content_.modified.tv_nsec &&
         now.changeCounter == content_.changeCounter && now.header == content_.header;
}

bool SqliteFileWatch::Gone(const char* why) {
  // The exchange lets one caller alone log, even when several threads find the damage together.
  if (!gone_.exchange(true))
    LogLine("error", std::string(why) + "; saves are refused until it is restarted");
  return false;
}

bool SqliteFileWatch::Intact(bool waitForPass) {
  if (gone_) return false;
  {
    // The log is made with the first write if it was not there at the start;
    // SQLite never removes it while the database is open.
    std::lock_guard lock(identityMutex_);
    const Identity log = IdentityOf(logPath_);
    // Absent to present is accepted once; after that a missing log or another inode counts as
    // removed or replaced.
    if (!log_.exists && log.exists) log_ = log;
    if (WrittenAndClosedByAnother()) return Gone(kWrittenByAnother);
    if (!Same(IdentityOf(databasePath_), database_) || !Same(log, log_))
      return Gone(
          "the database file or its write-ahead log was removed or replaced while the server ran");
  }
  // While the checkpointer writes the file its state is its own to note.
  std::unique_lock content(contentMutex_, std::defer_lock);
  if (waitForPass) {
    content.lock();
  } else {
    // A failed try means a pass is running and content_ is out of date until it ends, so the
    // comparison is skipped.
    [[maybe_unused]] const bool locked = content.try_lock();
  }
  if (content.owns_lock() && !SameContent(ContentNow())) return Gone(kWrittenByAnother);
  return true;
}

void SqliteFileWatch::MarkDamaged() {
  Gone("the database file is damaged or no longer a database");
}

SqliteFileWatch::OwnWrite::OwnWrite(SqliteFileWatch& watch) : watch_(watch) {
  // Stays locked until the destructor, even once gone_ is set, so both must run on the same
  // thread.
  watch_.contentMutex_.lock();
  if (!watch_.gone_ && !watch_.SameContent(watch_.ContentNow())) watch_.Gone(kWrittenByAnother);
}

SqliteFileWatch::OwnWrite::~OwnWrite() {
  // A checkpoint never shrinks the file nor touches the start of its header.
  const Content after = watch_.ContentNow();
  if (!watch_.gone_ && (!after.header || after.size < watch_.content_.size))
    watch_.Gone(kWrittenByAnother);
  // Stored before unlocking, so the next comparison starts from what this pass left.
  watch_.content_ = after;
  watch_.contentMutex_.unlock();
}

}  // namespace rankserver
