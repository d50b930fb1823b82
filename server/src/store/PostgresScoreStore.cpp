#include "store/PostgresScoreStore.h"

#include <charconv>
#include <exception>

#include "api/ObjectId.h"
#include "store/RankIndexKeeper.h"
#include "store/RedisRankIndex.h"
#include "store/StoreSql.h"

namespace rankserver {
namespace {

// A count from the record while the index is not whole; past this it is
// refused with Retry-After rather than stall the read pool.
constexpr const char* kExactCountTimeout = "SET LOCAL statement_timeout = 250";
constexpr int kRetryAfterSeconds = 1;
// The transaction that writes a row, as the catch-up reads it (RankIndexKeeper).
constexpr const char* kThisTransaction = "pg_current_xact_id()::text::bigint";

std::string Number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string QuotedArrayItem(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

void PrepareSaves(PgConnection& connection) {
  // Each save is one statement, so it commits in one round trip.
  connection.Prepare("create",
                     std::string("INSERT INTO hiscore (object_id, name, score, change) VALUES ($1, "
                                 "$2, $3, ") +
                         kThisTransaction + ") ON CONFLICT (object_id) DO NOTHING RETURNING seq");
  connection.Prepare("update",
                     std::string("UPDATE hiscore SET name = $2, score = $3, version = "
                                 "version + 1, reached = CASE WHEN score = $3 THEN "
                                 "reached ELSE nextval('hiscore_reached') END, change = ") +
                         kThisTransaction + " WHERE object_id = $1 RETURNING seq, version");
  connection.Prepare("import",
                     std::string("INSERT INTO hiscore (object_id, name, score, change) SELECT "
                                 "i, n, s, ") +
                         kThisTransaction +
                         " FROM unnest($1::text[], $2::text[], $3::float8[]) AS u(i, n, s) ON "
                         "CONFLICT (object_id) DO NOTHING RETURNING seq, score");
}

void PrepareReads(PgConnection& connection) {
  connection.Prepare("find", "SELECT name, score FROM hiscore WHERE object_id = $1");
  connection.Prepare("top_desc",
                     "SELECT name, score FROM hiscore ORDER BY score DESC, reached ASC LIMIT $1");
  connection.Prepare("top_asc",
                     "SELECT name, score FROM hiscore ORDER BY score ASC, reached ASC LIMIT $1");
  connection.Prepare("count_exact", "SELECT count(*) FROM hiscore WHERE score > $1");
}

// The key prefix of this database's index: its database and schema, so that
// instances sharing them share the index and others never meet it.
std::string IndexPrefix(PgConnection& connection) {
  connection.Prepare("where", "SELECT current_database(), current_schema()");
  const auto where = connection.Run("where", {});
  return RedisRankIndex::KeyPrefix(where->Text(0, 0), where->Text(0, 1));
}

}  // namespace

PostgresScoreStore::PostgresScoreStore(std::string conninfo, const std::string& redis,
                                       const std::string& redisPassword, PostgresPoolSizes pools)
    : saves_(conninfo, pools.saves, PrepareSaves), reads_(conninfo, pools.reads, PrepareReads) {
  // Instances starting together must not race to create the same tables.
  // The pools' connections prepare their statements, so the tables come first.
  PgConnection setup(conninfo);
  setup.Exec("BEGIN");
  setup.Exec("SELECT pg_advisory_xact_lock(72150417)");
  setup.Exec(StoreSql::Schema(StoreSql::Dialect::Postgres).c_str());
  setup.Exec("COMMIT");
  if (redis.empty()) return;
  auto endpoint = RedisEndpoint::Parse(redis);
  if (!endpoint) throw StoreError("redis: the address is neither unix:PATH nor redis://HOST:PORT");
  endpoint->password = redisPassword;
  index_ = std::make_unique<RedisRankIndex>(*endpoint, IndexPrefix(setup));
  keeper_ = std::make_unique<RankIndexKeeper>(conninfo, *index_);
}

PostgresScoreStore::~PostgresScoreStore() = default;

namespace {

// Notes whether the save it guards failed (left by a throw), for SaveRefusal.
class SaveOutcome final {
 public:
  explicit SaveOutcome(std::atomic<bool>& failed)
      : failed_(failed), exceptions_(std::uncaught_exceptions()) {}
  ~SaveOutcome() { failed_ = std::uncaught_exceptions() > exceptions_; }
  SaveOutcome(const SaveOutcome&) = delete;
  SaveOutcome& operator=(const SaveOutcome&) = delete;

 private:
  std::atomic<bool>& failed_;
  int exceptions_;
};

}  // namespace

std::optional<std::string> PostgresScoreStore::SaveRefusal() {
  if (lastSaveFailed_) return "the last save failed";
  return std::nullopt;
}

std::string PostgresScoreStore::Create(const std::string& name, double score) {
  const SaveOutcome outcome(lastSaveFailed_);
  score += 0.0;
  std::string objectId;
  std::int64_t seq = 0;
  {
    PgPool::Lease lease(saves_);
    for (;;) {
      objectId = NewObjectId();
      auto inserted = lease->Run("create", {objectId, name, Number(score)});
      if (inserted->Rows() == 0) continue;  // the random id met a stored one
      seq = inserted->Int(0, 0);
      break;
    }
  }
  // Committed: the record is kept even if the index misses it, which the
  // keeper then repairs. The connection is free again meanwhile.
  if (index_) index_->Apply({{seq, score, 1}});
  return objectId;
}

bool PostgresScoreStore::Update(const std::string& objectId, const std::string& name,
                                double score) {
  const SaveOutcome outcome(lastSaveFailed_);
  score += 0.0;
  IndexEntry entry{0, score, 0};
  {
    PgPool::Lease lease(saves_);
    auto updated = lease->Run("update", {objectId, name, Number(score)});
    if (updated->Rows() == 0) return false;
    entry.seq = updated->Int(0, 0);
    entry.version = updated->Int(0, 1);
  }
  if (index_) index_->Apply({entry});
  return true;
}

std::optional<ScoreRecord> PostgresScoreStore::Find(const std::string& objectId) {
  PgPool::Lease lease(reads_);
  auto found = lease->Run("find", {objectId});
  if (found->Rows() == 0) return std::nullopt;
  return ScoreRecord{objectId, found->Text(0, 0), found->Double(0, 1)};
}

std::vector<BoardRow> PostgresScoreStore::Top(BoardOrder order, int limit) {
  PgPool::Lease lease(reads_);
  auto found =
      lease->Run(order == BoardOrder::Descending ? "top_desc" : "top_asc", {std::to_string(limit)});
  std::vector<BoardRow> rows;
  for (int row = 0; row < found->Rows(); ++row) {
    rows.push_back({found->Text(row, 0), found->Double(row, 1)});
  }
  return rows;
}

std::int64_t PostgresScoreStore::CountAbove(double x) {
  if (index_) {
    if (const auto counted = index_->CountAbove(x)) return *counted;
    keeper_->Wake();
  }
  return ExactCountAbove(x);
}

std::int64_t PostgresScoreStore::ExactCountAbove(double x) {
  PgPool::Lease lease(reads_);
  try {
    return lease.InTransaction([&] {
      lease->Exec(kExactCountTimeout);
      return lease->Run("count_exact", {Number(x)})->Int(0, 0);
    });
  } catch (const PgTimedOut&) {
    throw StoreBusy("postgresql: the exact count took too long (the rank index is not whole)",
                    kRetryAfterSeconds);
  }
}

void PostgresScoreStore::Import(const std::vector<NewScore>& scores) {
  if (scores.empty()) return;
  std::string names = "{", values = "{";
  for (const auto& score : scores) {
    if (names.size() > 1) names += ',', values += ',';
    names += QuotedArrayItem(score.name);
    values += Number(score.score + 0.0);
  }
  PgPool::Lease lease(saves_);
  const auto inserted = lease.InTransaction([&] {
    // New random ids on every try: a batch whose ids met a stored one (never
    // seen in practice) is rolled back whole and tried again.
    std::string ids = "{";
    for (std::size_t i = 0; i < scores.size(); ++i) ids += (i ? "," : "") + NewObjectId();
    auto rows = lease->Run("import", {ids + "}", names + "}", values + "}"});
    if (rows->Rows() != static_cast<int>(scores.size())) throw PgRetryableConflict{};
    return rows;
  });
  if (!index_) return;
  std::vector<IndexEntry> entries;
  for (int row = 0; row < inserted->Rows(); ++row)
    entries.push_back({inserted->Int(row, 0), inserted->Double(row, 1), 1});
  index_->Apply(entries);
}

}  // namespace rankserver
