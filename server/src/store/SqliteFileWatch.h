#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>

namespace rankserver {

// Whether the files a SQLite store has open are still the ones at its path.
// Deleted or replaced under a running server, they would take every later
// save into files that no one will ever open again: a commit would succeed
// and the save be lost at the next start. So the writer asks before each
// commit, and once the files are gone the store refuses everything.
class SqliteFileWatch final {
 public:
  // Takes note of the database file and its write-ahead log as they are now.
  explicit SqliteFileWatch(std::string databasePath);

  // False, from then on, once either file is gone or another file has
  // taken its name; the first time, it says so in the log.
  bool Intact();
  // The last answer of Intact, without looking again.
  bool LastKnownIntact() const { return !gone_; }

 private:
  struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
  };
  static Identity IdentityOf(const std::string& path);
  static bool Same(const Identity& a, const Identity& b);

  std::string databasePath_;
  std::string logPath_;
  Identity database_;
  Identity log_;
  std::atomic<bool> gone_{false};
};

}  // namespace rankserver
