#pragma once

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ScoreStore.h"

namespace rankserver {

// The records in one SQLite file: the default store, needing no server.
// SQLite lets one writer work beside any number of readers, so reads take a
// connection of their own from a pool (one per thread that reads at the same
// time) and writes go through one connection with group commit: saves that
// arrive while a transaction is running wait and then go together in the
// next one, each still with its rank counts. One commit per group instead of
// per save is what lets the single writer keep up with many clients. The
// write-ahead log is copied back into the database by a thread of its own,
// so the disk flush that this needs never holds up a save.
class SqliteScoreStore final : public ScoreStore {
 public:
  // Opens or creates the database file and its tables.
  explicit SqliteScoreStore(std::string path);
  ~SqliteScoreStore() override;

  std::string Create(const std::string& name, double score) override;
  bool Update(const std::string& objectId, const std::string& name, double score) override;
  std::optional<ScoreRecord> Find(const std::string& objectId) override;
  std::vector<BoardRow> Top(BoardOrder order, int limit) override;
  std::int64_t CountAbove(double x) override;
  void Import(const std::vector<NewScore>& scores) override;

 private:
  struct Writer;
  struct Reader;
  class ReaderLease;

  // One save waiting for its group: a create when objectId is none.
  struct PendingSave {
    const std::string* objectId = nullptr;
    const std::string* name = nullptr;
    double score = 0;
    std::string createdId;
    bool updated = false;
    bool done = false;
    std::exception_ptr error;
  };

  // Queues the save and returns once a group holding it has committed (or
  // failed: then it rethrows). The first waiter with no group running leads
  // the next group.
  void Save(PendingSave& save);
  void RunGroup(const std::vector<PendingSave*>& group);
  void SaveLocked(PendingSave& save);
  void CheckpointLoop();

  std::unique_ptr<Reader> TakeReader();
  void ReturnReader(std::unique_ptr<Reader> reader);
  // Inserts one record inside the writer's open transaction; false when the
  // id is taken (a collision of random ids, retried by the caller).
  bool InsertLocked(const std::string& objectId, const std::string& name, double score);
  void ApplyDeltasLocked(std::optional<double> from, std::optional<double> to);

  std::string path_;
  std::mutex writeMutex_;  // the writer connection, for groups and imports
  std::unique_ptr<Writer> writer_;
  std::mutex queueMutex_;
  std::condition_variable groupDone_;
  std::vector<PendingSave*> queue_;
  bool groupRunning_ = false;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Reader>> idleReaders_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::thread checkpointer_;
};

}  // namespace rankserver
