#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

namespace rankserver {

// Whether the files a SQLite store has open are still the ones at its path,
// as its own writes left them. Deleted, replaced or overwritten in place
// (truncated, a backup copied over it) under a running server, they would
// take every later save into files that no one can read again: a commit
// would succeed and the save be lost at the next start. So the writer asks
// before each commit, and once the files are gone, or SQLite has found the
// database damaged, the store refuses everything.
//
// The store's connections open the database file once and keep it open,
// so a close of it after writing (as `cp` and `truncate` do) is another
// hand's: the kernel tells of it (inotify) by the time that writer is done.
// And only the checkpointer writes the database file itself (commits go to
// the write-ahead log): its passes are told to the watch, which notes the
// file's size, modification time and header change counter after each; any
// other change of them was not the store's either.
class SqliteFileWatch final {
 public:
  // Takes note of the database file and its write-ahead log as they are now.
  explicit SqliteFileWatch(std::string databasePath);
  ~SqliteFileWatch();
  SqliteFileWatch(const SqliteFileWatch&) = delete;
  SqliteFileWatch& operator=(const SqliteFileWatch&) = delete;

  // False, from then on, once either file is gone, another file has taken
  // its name or another hand has written the database; the first time, it
  // says so in the log. The file's state is compared only between the
  // checkpointer's passes: a commit does not wait for one (the next commit
  // compares), `waitForPass` does.
  bool Intact(bool waitForPass = false);
  // The last answer of Intact, without looking again.
  bool LastKnownIntact() const { return !gone_; }
  // SQLite found the database no database or damaged: gone from now on.
  void MarkDamaged();

  // Held around each of the store's own writes of the database file: the
  // file must be as last noted before, and is noted again after.
  class OwnWrite final {
   public:
    explicit OwnWrite(SqliteFileWatch& watch);
    ~OwnWrite();
    OwnWrite(const OwnWrite&) = delete;
    OwnWrite& operator=(const OwnWrite&) = delete;

   private:
    SqliteFileWatch& watch_;
  };

 private:
  struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
  };
  // What the store's own writes left in the database file.
  struct Content {
    off_t size = 0;
    timespec modified{};
    std::uint32_t changeCounter = 0;
    bool header = false;  // begins as a SQLite database does
  };
  static Identity IdentityOf(const std::string& path);
  static bool Same(const Identity& a, const Identity& b);
  Content ContentNow() const;
  bool WrittenAndClosedByAnother();
  bool SameContent(const Content& now) const;
  bool Gone(const char* why);

  std::string databasePath_;
  std::string logPath_;
  // Read through a descriptor kept open for the store's life: closing one
  // would drop the locks SQLite holds on the file.
  int databaseDescriptor_ = -1;
  int closedAfterWriting_ = -1;  // inotify, or -1 where it cannot be had
  std::mutex identityMutex_;
  Identity database_;
  Identity log_;
  std::mutex contentMutex_;  // held by an own write for its whole pass
  Content content_;
  std::atomic<bool> gone_{false};
};

}  // namespace rankserver
