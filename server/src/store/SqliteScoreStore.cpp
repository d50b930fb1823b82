#include "store/SqliteScoreStore.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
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

// A damaged database is never written: a store on it refuses to start.
void CheckWhole(SqliteDb& db) {
  auto check = db.Prepare("PRAGMA quick_check");
  const std::string verdict = check->Step() ? check->Text(0) : "no answer";
  if (verdict != "ok")
    throw StoreError("the database is damaged (quick_check: " + verdict.substr(0, 200) +
                     "); restore it from a backup or move it away");
}

}  // namespace

struct SqliteScoreStore::Writer {
  explicit Writer(const std::string& path) : db(path) {
    // The writer touches pages all over the indexes and the count nodes:
    // a large cache keeps them from being read again for every save.
    db.Exec(
        "PRAGMA cache_size=-131072; PRAGMA wal_autocheckpoint=0; PRAGMA "
        "journal_size_limit=67108864");
    CheckWhole(db);
    db.Exec(StoreSql::Schema(kSqlite));
    insert = db.Prepare(
        "INSERT INTO hiscore (object_id, name, score) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (object_id) DO NOTHING");
    scoreOf = db.Prepare("SELECT seq, score FROM hiscore WHERE object_id = ?1");
    // seq orders equal scores by the time each reached its score: a changed
    // score takes the next one, as a new record would (seq is the rowid, one
    // past the largest). A rename keeps its place.
    update = db.Prepare(
        "UPDATE hiscore SET name = ?2, score = ?3, seq = CASE WHEN score = ?3 THEN seq ELSE "
        "(SELECT max(seq) + 1 FROM hiscore) END WHERE seq = ?1");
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
// Free space below which a save is not promised: a group's log frames take
// a few hundred KiB at most.
constexpr std::uint64_t kLeastFreeBytes = 1 << 20;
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
  checkpointer_ = std::make_unique<SqliteCheckpointer>(path_, writeMutex_, *files_);
}

SqliteScoreStore::~SqliteScoreStore() {
  checkpointer_.reset();
  groupCommit_.reset();
  // The writer closes last, which copies the log into the database file:
  // not into files that are no longer the store's.
  if (!files_->LastKnownIntact())
    sqlite3_db_config(writer_->db.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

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
  Write([&](NodeDeltas& deltas) {
    for (auto* save : group) SaveLocked(*save, deltas);
  });
}

void SqliteScoreStore::Write(const std::function<void(NodeDeltas&)>& fill) {
  std::lock_guard lock(writeMutex_);
  try {
    CheckFiles(false);
    Transaction transaction(writer_->db);
    NodeDeltas deltas;
    fill(deltas);
    ApplyDeltasLocked(deltas);
    CheckFiles(true);  // a commit into removed or overwritten files would be lost
    transaction.Commit();
  } catch (const SqliteError& error) {
    NoteWriteFailure(&error);
    throw;
  }
  NoteWriteFailure(nullptr);
}

void SqliteScoreStore::NoteWriteFailure(const SqliteError* error) {
  if (error && error->Damaged()) files_->MarkDamaged();
  std::lock_guard lock(lastWriteMutex_);
  if (!error) {
    lastWriteFailure_.clear();
  } else {
    lastWriteFailure_ = error->DiskFull() ? "the disk is full" : "the last save failed";
  }
}

void SqliteScoreStore::CheckFiles(bool lookAgain) {
  if (lookAgain ? files_->Intact() : files_->LastKnownIntact()) return;
  throw StoreError("the database file is gone, replaced, overwritten or damaged");
}

template <typename Read>
auto SqliteScoreStore::Reading(Read&& read) {
  CheckFiles(false);
  try {
    return read();
  } catch (const SqliteError& error) {
    if (error.Damaged()) files_->MarkDamaged();
    throw;
  }
}

std::optional<std::string> SqliteScoreStore::SaveRefusal() {
  if (!files_->Intact(true)) return "the database file is gone, replaced, overwritten or damaged";
  struct statvfs disk {};
  const auto folder = std::filesystem::path(path_).parent_path();
  if (statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 &&
      static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize < kLeastFreeBytes)
    return "the disk is full";
  std::lock_guard lock(lastWriteMutex_);
  if (!lastWriteFailure_.empty()) return lastWriteFailure_;
  return std::nullopt;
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
  return Reading([&]() -> std::optional<ScoreRecord> {
    ReaderLease reader(*this);
    auto& find = *reader->find;
    SqliteReset reset(find);
    if (!find.Bind(1, objectId).Step()) return std::nullopt;
    return ScoreRecord{objectId, find.Text(0), find.Double(1)};
  });
}

std::vector<BoardRow> SqliteScoreStore::Top(BoardOrder order, int limit) {
  return Reading([&] {
    ReaderLease reader(*this);
    auto& top = order == BoardOrder::Descending ? *reader->topDescending : *reader->topAscending;
    SqliteReset reset(top);
    top.Bind(1, std::int64_t{limit});
    std::vector<BoardRow> rows;
    while (top.Step()) rows.push_back({top.Text(0), top.Double(1)});
    return rows;
  });
}

std::int64_t SqliteScoreStore::CountAbove(double x) {
  return Reading([&] { return CountAboveWithReader(x); });
}

std::int64_t SqliteScoreStore::CountAboveWithReader(double x) {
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
  Write([&](NodeDeltas& deltas) {
    for (const auto& score : scores) {
      while (!InsertLocked(NewObjectId(), score.name, score.score + 0.0, deltas)) {
      }
    }
  });
}

}  // namespace rankserver
