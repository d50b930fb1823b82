#include "SqliteScoreStore.h"

#include <algorithm>
#include <chrono>

#include "ObjectId.h"
#include "ScoreKey.h"
#include "SqliteDb.h"
#include "StoreSql.h"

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
  }
  SqliteDb db;
  std::unique_ptr<SqliteStatement> insert, scoreOf, update, addToNode;
};

struct SqliteScoreStore::Reader {
  explicit Reader(const std::string& path) : db(path) {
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

SqliteScoreStore::SqliteScoreStore(std::string path)
    : path_(std::move(path)), writer_(std::make_unique<Writer>(path_)) {
  checkpointer_ = std::thread([this] { CheckpointLoop(); });
}

SqliteScoreStore::~SqliteScoreStore() {
  {
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWake_.notify_all();
  checkpointer_.join();
}

void SqliteScoreStore::CheckpointLoop() {
  // A passive checkpoint copies the log back beside readers and the writer,
  // taking no lock that they wait for. But with saves always arriving it
  // never catches up, and the log is only started afresh once it has: so
  // when the log has grown past kLogFramesBeforeRestart, the rest is copied
  // with the writer held (a short stop: most of the copying is done by then)
  // and the log restarts with the next save.
  constexpr int kLogFramesBeforeRestart = 8192;  // 32 MiB of 4 KiB pages
  std::unique_ptr<SqliteDb> opened;
  try {
    opened = std::make_unique<SqliteDb>(path_);
  } catch (const StoreError&) {
    // The log is then copied back only when the store closes. The writer
    // opened this file a moment ago, so this is not expected to happen.
    return;
  }
  SqliteDb& db = *opened;
  std::unique_lock lock(checkpointMutex_);
  while (
      !checkpointWake_.wait_for(lock, std::chrono::milliseconds(250), [&] { return stopping_; })) {
    lock.unlock();
    int logFrames = 0;
    sqlite3_wal_checkpoint_v2(db.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
    if (logFrames > kLogFramesBeforeRestart) {
      std::lock_guard writer(writeMutex_);
      sqlite3_wal_checkpoint_v2(db.Handle(), nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    }
    lock.lock();
  }
}

std::unique_ptr<SqliteScoreStore::Reader> SqliteScoreStore::TakeReader() {
  {
    std::lock_guard lock(readersMutex_);
    if (!idleReaders_.empty()) {
      auto reader = std::move(idleReaders_.back());
      idleReaders_.pop_back();
      return reader;
    }
  }
  return std::make_unique<Reader>(path_);
}

void SqliteScoreStore::ReturnReader(std::unique_ptr<Reader> reader) {
  std::lock_guard lock(readersMutex_);
  idleReaders_.push_back(std::move(reader));
}

bool SqliteScoreStore::InsertLocked(const std::string& objectId, const std::string& name,
                                    double score) {
  auto& insert = *writer_->insert;
  SqliteReset reset(insert);
  insert.Bind(1, objectId).Bind(2, name).Bind(3, score).Run();
  if (sqlite3_changes(writer_->db.Handle()) == 0) return false;
  ApplyDeltasLocked(std::nullopt, score);
  return true;
}

void SqliteScoreStore::ApplyDeltasLocked(std::optional<double> from, std::optional<double> to) {
  auto& addToNode = *writer_->addToNode;
  for (const auto& [id, delta] : ScoreKey::Deltas(from, to)) {
    SqliteReset reset(addToNode);
    addToNode.Bind(1, id).Bind(2, delta).Run();
  }
}

namespace {
// Enough to share a commit among all clients of a busy server, small enough
// to keep a group's transaction short.
constexpr std::size_t kMaxGroup = 256;
}  // namespace

void SqliteScoreStore::Save(PendingSave& save) {
  std::unique_lock lock(queueMutex_);
  queue_.push_back(&save);
  while (!save.done) {
    if (groupRunning_) {
      groupDone_.wait(lock);
      continue;
    }
    groupRunning_ = true;
    const auto take = std::min(queue_.size(), kMaxGroup);
    std::vector<PendingSave*> group(queue_.begin(), queue_.begin() + take);
    queue_.erase(queue_.begin(), queue_.begin() + take);
    lock.unlock();
    RunGroup(group);
    lock.lock();
    for (auto* member : group) member->done = true;
    groupRunning_ = false;
    groupDone_.notify_all();
  }
  if (save.error) std::rethrow_exception(save.error);
}

void SqliteScoreStore::RunGroup(const std::vector<PendingSave*>& group) {
  try {
    std::lock_guard lock(writeMutex_);
    Transaction transaction(writer_->db);
    for (auto* save : group) SaveLocked(*save);
    transaction.Commit();
  } catch (...) {
    // Nothing of the group was kept: every member hears of the failure.
    for (auto* save : group) save->error = std::current_exception();
  }
}

void SqliteScoreStore::SaveLocked(PendingSave& save) {
  if (!save.objectId) {
    do {
      save.createdId = NewObjectId();
    } while (!InsertLocked(save.createdId, *save.name, save.score));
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
  ApplyDeltasLocked(before, save.score);
  save.updated = true;
}

std::string SqliteScoreStore::Create(const std::string& name, double score) {
  PendingSave save;
  save.name = &name;
  save.score = score + 0.0;  // one key for -0 and 0
  Save(save);
  return save.createdId;
}

bool SqliteScoreStore::Update(const std::string& objectId, const std::string& name, double score) {
  PendingSave save;
  save.objectId = &objectId;
  save.name = &name;
  save.score = score + 0.0;
  Save(save);
  return save.updated;
}

std::optional<ScoreRecord> SqliteScoreStore::Find(const std::string& objectId) {
  ReaderLease reader(*this);
  auto& find = *reader->find;
  SqliteReset reset(find);
  if (!find.Bind(1, objectId).Step()) return std::nullopt;
  return ScoreRecord{objectId, find.Text(0), find.Double(1)};
}

std::vector<BoardRow> SqliteScoreStore::Top(BoardOrder order, int limit) {
  ReaderLease reader(*this);
  auto& top = order == BoardOrder::Descending ? *reader->topDescending : *reader->topAscending;
  SqliteReset reset(top);
  top.Bind(1, std::int64_t{limit});
  std::vector<BoardRow> rows;
  while (top.Step()) rows.push_back({top.Text(0), top.Double(1)});
  return rows;
}

std::int64_t SqliteScoreStore::CountAbove(double x) {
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
  for (const auto& score : scores) {
    while (!InsertLocked(NewObjectId(), score.name, score.score + 0.0)) {
    }
  }
  transaction.Commit();
}

}  // namespace rankserver
