#include "store/SqliteFileWatch.h"

#include <sys/stat.h>

#include <utility>

#include "core/Log.h"

namespace rankserver {

SqliteFileWatch::SqliteFileWatch(std::string databasePath)
    : databasePath_(std::move(databasePath)), logPath_(databasePath_ + "-wal") {
  database_ = IdentityOf(databasePath_);
  log_ = IdentityOf(logPath_);
}

SqliteFileWatch::Identity SqliteFileWatch::IdentityOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return {};
  return {true, status.st_dev, status.st_ino};
}

bool SqliteFileWatch::Same(const Identity& a, const Identity& b) {
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode;
}

bool SqliteFileWatch::Intact() {
  if (gone_) return false;
  // The log is made with the first write if it was not there at the start;
  // SQLite never removes it while the database is open.
  const Identity log = IdentityOf(logPath_);
  if (!log_.exists && log.exists) log_ = log;
  if (Same(IdentityOf(databasePath_), database_) && Same(log, log_)) return true;
  if (!gone_.exchange(true)) {
    LogLine("error",
            "the database file or its write-ahead log was removed or replaced while the server "
            "ran; saves are refused until it is restarted");
  }
  return false;
}

}  // namespace rankserver
