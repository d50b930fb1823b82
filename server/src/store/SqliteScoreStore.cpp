#include "store/SqliteScoreStore.h"

#include <algorithm>
#include <thread>

#include "api/ObjectId.h"
#include "store/ScoreKey.h"
#include "store/SqliteCheckpointer.h"
#include "store/SqliteDb.h"
#include "store/StoreSql.h"

namespace rankserver {
namespace {

constexpr auto kSqlite = StoreSql::Dialect::Sqlite;

// Rolls back unless committed, so a throw mid-way leaves no half save.
class Transaction final {
 public:
  explicit Transaction(SqliteDb& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (!done_) sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit() {
    db_.Exec("COMMIT");
    done_ = true;
  }

 private:
  SqliteDb& db_;
  bool done_ = false;
};

}  // namespace

struct SqliteScoreStore::Writer {
  explicit Writer(const std::string& path) : db(path) {
    // The writer touches pages all over the indexes and the count nodes:
    // a large cache keeps them from being read again for every save.
    db.Exec(
        "PRAGMA cache_size=-131072; PRAGMA wal_autocheckpoint=0; PRAGMA "
        "journal_size_limit=67108864");
    db.Exec(StoreSql::Schema(kSqlite));
    insert = db.Prepare(
        "INSERT INTO hiscore (object_id, name, score) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (object_id) DO NOTHING");
    scoreOf = db.Prepare("SELECT seq, score FROM hiscore WHERE object_id = ?1");
    update = db.Prepare("UPDATE hiscore SET name = ?2, score = ?3 WHERE seq = ?1");
    addToNode = db.Prepare(
        "INSERT INTO hiscore_rank_nodes (id, n) VALUES (?1, ?2) "
        "ON CONFLICT (id) DO UPDATE SET n = n + excluded.n");
    dropEmptyNode = db.Prepare("DELETE FROM hiscore_rank_nodes WHERE id = ?1 AND n = 0");
  }
  SqliteDb db;
  std::unique_ptr<SqliteStatement> insert, scoreOf, update, addToNode, dropEmptyNode;
};

struct SqliteScoreStore::Reader {
  explicit Reader(const std::string& path) : db(path) {
    // Every save empties the page caches of the readers, so a big one would
    // only hold memory: 64 readers at SQLite's default would keep 128 MB.
    db.Exec("PRAGMA cache_size=-256");
    find = db.Prepare("SELECT name, score FROM hiscore WHERE object_id = ?1");
    topDescending =
        db.Prepare("SELECT name, score FROM hiscore ORDER BY score DESC, seq ASC LIMIT ?1");
    topAscending =
        db.Prepare("SELECT name, score FROM hiscore ORDER BY score ASC, seq ASC LIMIT ?1");
    countAbove = db.Prepare(StoreSql::Count(kSqlite, ScoreKey::kLevelCount, true));
    countAll = db.Prepare(StoreSql::Count(kSqlite, 1, false));
  }
  SqliteDb db;
  std::unique_ptr<SqliteStatement> find, topDescending, topAscending, countAbove, countAll;
};

// Borrows a reader for one call and gives it back, also when the call throws.
class SqliteScoreStore::ReaderLease final {
 public:
  explicit ReaderLease(SqliteScoreStore& store) : store_(store), reader_(store.TakeReader()) {}
  ~ReaderLease() { store_.ReturnReader(std::move(reader_)); }
  ReaderLease(const ReaderLease&) = delete;
  ReaderLease& operator=(const ReaderLease&) = delete;
  Reader* operator->() const { return reader_.get(); }

 private:
  SqliteScoreStore& store_;
  std::unique_ptr<Reader> reader_;
};

namespace {
// Enough to share a commit among all clients of a busy server, small enough
// to keep a group's transaction short.
constexpr std::size_t kMaxGroup = 256;
}  // namespace

std::size_t SqliteScoreStore::DefaultReaderCount() {
  // Reads are short and use the CPU: more of them at once than twice the
  // cores only wait for each other.
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(2 * cores, 4, 64);
}

SqliteScoreStore::SqliteScoreStore(std::string path, std::size_t readers)
    : path_(std::move(path)), writer_(std::make_unique<Writer>(path_)) {
  // Opened up front (after the writer has made the tables), so the server's
  // connections and descriptors are the same under any load.
  for (std::size_t i = 0; i < std::max<std::size_t>(readers, 1); ++i)
    idleReaders_.push_back(std::make_unique<Reader>(path_));
  files_ = std::make_unique<SqliteFileWatch>(path_);
  groupCommit_ = std::make_unique<SqliteGroupCommit>(
      [this](const std::vector<PendingSave*>& group) { RunGroup(group); }, kMaxGroup);
  checkpointer_ = std::make_unique<SqliteCheckpointer>(path_, writeMutex_);
}

SqliteScoreStore::~SqliteScoreStore() = default;

std::unique_ptr<SqliteScoreStore::Reader> SqliteScoreStore::TakeReader() {
  std::unique_lock lock(readersMutex_);
  readerFree_.wait(lock, [this] { return !idleReaders_.empty(); });
  auto reader = std::move(idleReaders_.back());
  idleReaders_.pop_back();
  return reader;
}

void SqliteScoreStore::ReturnReader(std::unique_ptr<Reader> reader) {
  {
    std::lock_guard lock(readersMutex_);
    idleReaders_.push_back(std::move(reader));
  }
  readerFree_.notify_one();
}

bool SqliteScoreStore::InsertLocked(const std::string& objectId, const std::string& name,
                                    double score, NodeDeltas& deltas) {
  auto& insert = *writer_->insert;
  SqliteReset reset(insert);
  insert.Bind(1, objectId).Bind(2, name).Bind(3, score).Run();
  if (sqlite3_changes(writer_->db.Handle()) == 0) return false;
  for (const auto& [id, delta] : ScoreKey::Deltas(std::nullopt, score)) deltas[id] += delta;
  return true;
}

void SqliteScoreStore::ApplyDeltasLocked(const NodeDeltas& deltas) {
  // In ascending node order, as for every writer of the tree.
  auto& addToNode = *writer_->addToNode;
  auto& dropEmptyNode = *writer_->dropEmptyNode;
  for (const auto& [id, delta] : deltas) {
    if (delta == 0) continue;
    SqliteReset reset(addToNode);
    addToNode.Bind(1, id).Bind(2, delta).Run();
    // A node that counts nothing any more goes, or scores that keep moving
    // would leave the table growing without end.
    if (delta < 0) {
      SqliteReset resetDrop(dropEmptyNode);
      dropEmptyNode.Bind(1, id).Run();
    }
  }
}

void SqliteScoreStore::RunGroup(const std::vector<PendingSave*>& group) {
  // The saves of a group often meet on the upper count nodes: their changes
  // are summed and each node is written once.
  std::lock_guard lock(writeMutex_);
  Transaction transaction(writer_->db);
  NodeDeltas deltas;
  for (auto* save : group) SaveLocked(*save, deltas);
  ApplyDeltasLocked(deltas);
  CheckFiles(true);  // a commit into removed files would be lost
  transaction.Commit();
}

void SqliteScoreStore::CheckFiles(bool lookAgain) {
  if (lookAgain ? files_->Intact() : files_->LastKnownIntact()) return;
  throw StoreError("the database file is gone or replaced");
}

void SqliteScoreStore::SaveLocked(PendingSave& save, NodeDeltas& deltas) {
  if (!save.objectId) {
    do {
      save.createdId = NewObjectId();
    } while (!InsertLocked(save.createdId, *save.name, save.score, deltas));
    return;
  }
  std::int64_t seq = 0;
  double before = 0;
  {
    auto& scoreOf = *writer_->scoreOf;
    SqliteReset reset(scoreOf);
    if (!scoreOf.Bind(1, *save.objectId).Step()) return;
    seq = scoreOf.Int(0);
    before = scoreOf.Double(1);
  }
  {
    auto& update = *writer_->update;
    SqliteReset reset(update);
    update.Bind(1, seq).Bind(2, *save.name).Bind(3, save.score).Run();
  }
  for (const auto& [id, delta] : ScoreKey::Deltas(before, save.score)) deltas[id] += delta;
  save.updated = true;
}

std::string SqliteScoreStore::Create(const std::string& name, double score) {
  PendingSave save;
  save.name = &name;
  save.score = score + 0.0;  // one key for -0 and 0
  groupCommit_->Submit(save);
  if (save.error) std::rethrow_exception(save.error);
  return save.createdId;
}

bool SqliteScoreStore::Update(const std::string& objectId, const std::string& name, double score) {
  PendingSave save;
  save.objectId = &objectId;
  save.name = &name;
  save.score = score + 0.0;
  groupCommit_->Submit(save);
  if (save.error) std::rethrow_exception(save.error);
  return save.updated;
}

std::optional<ScoreRecord> SqliteScoreStore::Find(const std::string& objectId) {
  CheckFiles(false);
  ReaderLease reader(*this);
  auto& find = *reader->find;
  SqliteReset reset(find);
  if (!find.Bind(1, objectId).Step()) return std::nullopt;
  return ScoreRecord{objectId, find.Text(0), find.Double(1)};
}

std::vector<BoardRow> SqliteScoreStore::Top(BoardOrder order, int limit) {
  CheckFiles(false);
  ReaderLease reader(*this);
  auto& top = order == BoardOrder::Descending ? *reader->topDescending : *reader->topAscending;
  SqliteReset reset(top);
  top.Bind(1, std::int64_t{limit});
  std::vector<BoardRow> rows;
  while (top.Step()) rows.push_back({top.Text(0), top.Double(1)});
  return rows;
}

std::int64_t SqliteScoreStore::CountAbove(double x) {
  CheckFiles(false);
  const auto plan = ScoreKey::PlanCountAbove(x);
  if (plan.none) return 0;
  ReaderLease reader(*this);
  auto& count = plan.scanLeaf ? *reader->countAbove : *reader->countAll;
  SqliteReset reset(count);
  for (int i = 0; i < plan.rangeCount; ++i) {
    count.Bind(2 * i + 1, plan.ranges[i].after);
    count.Bind(2 * i + 2, plan.ranges[i].upTo);
  }
  if (plan.scanLeaf) {
    count.Bind(2 * plan.rangeCount + 1, plan.leafAbove);
    count.Bind(2 * plan.rangeCount + 2, plan.leafEnd);
  }
  return count.Step() ? count.Int(0) : 0;
}

void SqliteScoreStore::Import(const std::vector<NewScore>& scores) {
  std::lock_guard lock(writeMutex_);
  Transaction transaction(writer_->db);
  NodeDeltas deltas;
  for (const auto& score : scores) {
    while (!InsertLocked(NewObjectId(), score.name, score.score + 0.0, deltas)) {
    }
  }
  ApplyDeltasLocked(deltas);
  CheckFiles(true);
  transaction.Commit();
}

}  // namespace rankserver
