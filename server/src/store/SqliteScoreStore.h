#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/ScoreStore.h"
#include "store/SqliteDb.h"
#include "store/SqliteFileWatch.h"
#include "store/SqliteGroupCommit.h"

namespace rankserver {

class SqliteCheckpointer;

// The records in one SQLite file: the default store, needing no server.
// SQLite lets one writer work beside any number of readers, so reads take a
// connection of their own from a fixed pool (a read waits when all are busy)
// and writes go through one connection with group commit: a writer
// thread takes the saves waiting at that moment and commits them together,
// each with its rank counts, and answers each once the commit is done. One
// commit per group instead of per save is what lets the single writer keep
// up with many clients. The write-ahead log is copied back into the
// database by a thread of its own (SqliteCheckpointer).
class SqliteScoreStore final : public ScoreStore {
 public:
  // Opens or creates the database file and its tables, and the readers.
  explicit SqliteScoreStore(std::string path, std::size_t readers = DefaultReaderCount());
  ~SqliteScoreStore() override;

  static std::size_t DefaultReaderCount();

  std::string Create(const std::string& name, double score) override;
  bool Update(const std::string& objectId, const std::string& name, double score) override;
  std::optional<ScoreRecord> Find(const std::string& objectId) override;
  std::vector<BoardRow> Top(BoardOrder order, int limit) override;
  std::int64_t CountAbove(double x) override;
  void Import(const std::vector<NewScore>& scores) override;
  std::optional<std::string> SaveRefusal() override;

 private:
  struct Writer;
  struct Reader;
  class ReaderLease;
  // Count changes summed over a transaction, applied once per node.
  using NodeDeltas = std::map<std::int64_t, std::int64_t>;

  void RunGroup(const std::vector<PendingSave*>& group);
  // One write transaction: `fill` saves inside it and sums the count
  // changes, which are applied, and the files checked, before it commits.
  void Write(const std::function<void(NodeDeltas&)>& fill);
  void SaveLocked(PendingSave& save, NodeDeltas& deltas);

  std::unique_ptr<Reader> TakeReader();
  void ReturnReader(std::unique_ptr<Reader> reader);
  // Inserts one record inside the writer's open transaction; false when the
  // id is taken (a collision of random ids, retried by the caller).
  bool InsertLocked(const std::string& objectId, const std::string& name, double score,
                    NodeDeltas& deltas);
  void ApplyDeltasLocked(const NodeDeltas& deltas);
  std::int64_t CountAboveWithReader(double x);
  // Throws StoreError once the database's files are gone from its path.
  void CheckFiles(bool lookAgain);
  // Runs a read; a database SQLite finds damaged is the store gone.
  template <typename Read>
  auto Reading(Read&& read);
  // Notes how a group or an import ended, for SaveRefusal.
  void NoteWriteFailure(const SqliteError* error);

  std::string path_;
  std::mutex writeMutex_;  // the writer connection: groups, imports, log restarts
  // Closed after every connection: its descriptor's close would drop their locks.
  std::unique_ptr<SqliteFileWatch> files_;
  std::unique_ptr<Writer> writer_;
  // How the last write ended: empty when it was saved, else why not.
  std::mutex lastWriteMutex_;
  std::string lastWriteFailure_;
  std::mutex readersMutex_;
  std::condition_variable readerFree_;
  std::vector<std::unique_ptr<Reader>> idleReaders_;
  // Stopped before the writer closes: the checkpointer first, then the
  // group commit, which runs the saves still queued.
  std::unique_ptr<SqliteGroupCommit> groupCommit_;
  std::unique_ptr<SqliteCheckpointer> checkpointer_;
};

}  // namespace rankserver
