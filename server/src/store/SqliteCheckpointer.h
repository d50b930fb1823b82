#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace rankserver {

class SqliteDb;
class SqliteFileWatch;

// Copies a SQLite database's write-ahead log back into the database file
// from a thread and a connection of its own, so the disk flushes that this
// takes never hold up a save. Copying beside the writer never catches up
// with a busy one, though, and the log only starts afresh once it has: so
// when the log has grown long, the checkpointer holds the writer (given as
// its mutex) just for copying the last few pages, and the next save then
// writes the log from its start again. Each pass is told to the store's
// file watch, as the only writes of the database file that are its own;
// once the files are gone nothing more is copied into them.
class SqliteCheckpointer final {
 public:
  SqliteCheckpointer(std::string path, std::mutex& writerMutex, SqliteFileWatch& files);
  ~SqliteCheckpointer();
  SqliteCheckpointer(const SqliteCheckpointer&) = delete;
  SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

 private:
  void Loop();

  // Opened before the thread starts, so the store is whole once made.
  std::unique_ptr<SqliteDb> db_;
  int pageSize_ = 0;
  std::mutex& writerMutex_;
  SqliteFileWatch& files_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rankserver
