#include "store/PostgresScoreStore.h"

#include <libpq-fe.h>

#include <charconv>
#include <exception>
#include <map>
#include <tuple>

#include "api/ObjectId.h"
#include "store/ScoreKey.h"
#include "store/StoreSql.h"

namespace rankserver {
namespace {

constexpr auto kPostgres = StoreSql::Dialect::Postgres;
constexpr int kAttempts = 5;

// The node upsert shared by create and update: deltas arrive sorted by id,
// so concurrent saves take node locks in one order.
constexpr const char* kAddToNodes =
    "INSERT INTO hiscore_rank_nodes (id, n) SELECT d.id, d.n FROM unnest($4::bigint[], "
    "$5::bigint[]) AS d(id, n) ";

std::string Number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// PostgreSQL array literals of the node ids and their deltas.
std::pair<std::string, std::string> DeltaArrays(
    const std::map<std::int64_t, std::int64_t>& deltas) {
  std::string ids = "{", counts = "{";
  for (const auto& [id, delta] : deltas) {
    if (ids.size() > 1) ids += ',', counts += ',';
    ids += std::to_string(id);
    counts += std::to_string(delta);
  }
  return {ids + "}", counts + "}"};
}

std::string QuotedArrayItem(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// One query result, cleared when it goes out of scope.
class Result final {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  bool Ok() const {
    const auto status = PQresultStatus(result_);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }
  std::string State() const {
    const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
    return state ? state : "";
  }
  // The primary message only: the detail line may quote stored values.
  std::string Message() const {
    const char* message = PQresultErrorField(result_, PG_DIAG_MESSAGE_PRIMARY);
    return message ? message : "no result";
  }
  int Rows() const { return PQntuples(result_); }
  std::int64_t Affected() const {
    const std::string text = PQcmdTuples(result_);
    return text.empty() ? 0 : std::stoll(text);
  }
  std::string Text(int row, int column) const { return PQgetvalue(result_, row, column); }
  std::int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }
  double Double(int row, int column) const {
    const auto text = Text(row, column);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  }

 private:
  PGresult* result_;
};

// A failure worth one more try: two transactions met on the same rows.
struct RetryableConflict {};

}  // namespace

class PostgresScoreStore::Connection final {
 public:
  explicit Connection(const std::string& conninfo) : conninfo_(conninfo) {
    connection_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(connection_) != CONNECTION_OK) {
      const std::string message = Scrub(PQerrorMessage(connection_), conninfo);
      PQfinish(connection_);
      throw StoreError("postgresql: connect: " + message);
    }
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
  }
  ~Connection() { PQfinish(connection_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Broken() const { return PQstatus(connection_) != CONNECTION_OK; }

  void Prepare() {
    PrepareOne("create",
               "WITH inserted AS (INSERT INTO hiscore (object_id, name, score) VALUES ($1, $2, $3) "
               "ON CONFLICT (object_id) DO NOTHING RETURNING seq), counted AS (" +
                   std::string(kAddToNodes) +
                   "WHERE EXISTS (SELECT 1 FROM inserted) ON CONFLICT (id) DO UPDATE SET n = "
                   "hiscore_rank_nodes.n + excluded.n) SELECT count(*) FROM inserted");
    PrepareOne("score_of", "SELECT seq, score FROM hiscore WHERE object_id = $1 FOR UPDATE");
    PrepareOne("update",
               "WITH updated AS (UPDATE hiscore SET name = $2, score = $3 WHERE seq = $1) " +
                   std::string(kAddToNodes) +
                   "ON CONFLICT (id) DO UPDATE SET n = hiscore_rank_nodes.n + excluded.n");
    // In the same transaction as the update that emptied them, so a node that
    // counts nothing goes and the table does not grow with every move.
    PrepareOne("drop_empty_nodes",
               "DELETE FROM hiscore_rank_nodes WHERE id = ANY($1::bigint[]) AND n = 0");
    PrepareOne("find", "SELECT name, score FROM hiscore WHERE object_id = $1");
    PrepareOne("top_desc", "SELECT name, score FROM hiscore ORDER BY score DESC, seq ASC LIMIT $1");
    PrepareOne("top_asc", "SELECT name, score FROM hiscore ORDER BY score ASC, seq ASC LIMIT $1");
    PrepareOne("count_above", StoreSql::Count(kPostgres, ScoreKey::kLevelCount, true));
    PrepareOne("count_all", StoreSql::Count(kPostgres, 1, false));
    PrepareOne("import_records",
               "INSERT INTO hiscore (object_id, name, score) SELECT * FROM unnest($1::text[], "
               "$2::text[], $3::float8[]) ON CONFLICT (object_id) DO NOTHING");
    PrepareOne(
        "import_nodes",
        "INSERT INTO hiscore_rank_nodes (id, n) SELECT * FROM unnest($1::bigint[], "
        "$2::bigint[]) ON CONFLICT (id) DO UPDATE SET n = hiscore_rank_nodes.n + excluded.n");
  }

  // Runs plain SQL without parameters (transaction control, the schema).
  void Exec(const char* sql) { Check(Result(PQexec(connection_, sql)), "exec"); }

  // Runs a prepared statement; every value is a text parameter.
  std::unique_ptr<Result> Run(const char* name, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    for (const auto& param : params) values.push_back(param.c_str());
    auto result = std::make_unique<Result>(PQexecPrepared(
        connection_, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
    Check(*result, name);
    return result;
  }

 private:
  void PrepareOne(const char* name, const std::string& sql) {
    Check(Result(PQprepare(connection_, name, sql.c_str(), 0, nullptr)), name);
  }

  void Check(const Result& result, const char* what) {
    if (result.Ok()) return;
    const auto state = result.State();
    if (state == "40001" || state == "40P01") throw RetryableConflict{};
    const std::string message = Broken() ? Scrub(PQerrorMessage(connection_), conninfo_)
                                         : result.Message() + " (" + state + ")";
    throw StoreError("postgresql: " + std::string(what) + ": " + message);
  }

  const std::string& conninfo_;
  PGconn* connection_ = nullptr;
};

// Borrows a connection for one call; a broken one is dropped, not returned.
class PostgresScoreStore::Lease final {
 public:
  explicit Lease(PostgresScoreStore& store) : store_(store), connection_(store.Take()) {}
  ~Lease() { store_.Give(std::move(connection_)); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Connection* operator->() const { return connection_.get(); }

  // Runs fn in a transaction, again when it met a conflicting transaction.
  template <class Fn>
  auto InTransaction(Fn fn) {
    for (int attempt = 1;; ++attempt) {
      connection_->Exec("BEGIN");
      try {
        auto result = fn();
        connection_->Exec("COMMIT");
        return result;
      } catch (const RetryableConflict&) {
        Rollback();
        if (attempt == kAttempts) throw StoreError("postgresql: too many conflicting saves");
      } catch (...) {
        Rollback();
        throw;
      }
    }
  }

 private:
  void Rollback() {
    if (!connection_->Broken()) connection_->Exec("ROLLBACK");
  }

  PostgresScoreStore& store_;
  std::unique_ptr<Connection> connection_;
};

PostgresScoreStore::PostgresScoreStore(std::string conninfo, int maxConnections)
    : conninfo_(std::move(conninfo)), maxConnections_(maxConnections) {
  // Instances starting together must not race to create the same tables.
  // The pool's connections prepare their statements, so the tables come first.
  Connection setup(conninfo_);
  setup.Exec("BEGIN");
  setup.Exec("SELECT pg_advisory_xact_lock(72150417)");
  setup.Exec(StoreSql::Schema(kPostgres).c_str());
  setup.Exec("COMMIT");
}

PostgresScoreStore::~PostgresScoreStore() = default;

std::unique_ptr<PostgresScoreStore::Connection> PostgresScoreStore::Take() {
  {
    std::unique_lock lock(mutex_);
    idleChanged_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
    ++open_;
  }
  try {
    auto connection = std::make_unique<Connection>(conninfo_);
    connection->Prepare();
    return connection;
  } catch (...) {
    std::lock_guard lock(mutex_);
    --open_;
    idleChanged_.notify_one();
    throw;
  }
}

void PostgresScoreStore::Give(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(mutex_);
  if (connection->Broken()) {
    --open_;
  } else {
    idle_.push_back(std::move(connection));
  }
  idleChanged_.notify_one();
}

std::string PostgresScoreStore::Scrub(std::string message, const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  PQfreemem(error);
  if (!options) return "connection settings could not be read";
  for (auto* option = options; option->keyword; ++option) {
    if (std::string(option->keyword) != "password" || !option->val || !*option->val) continue;
    const std::string password = option->val;
    for (auto at = message.find(password); at != std::string::npos;
         at = message.find(password, at)) {
      message.replace(at, password.size(), "***");
    }
  }
  PQconninfoFree(options);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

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
  // Plain variables, not a structured binding: clang 14 cannot capture one.
  std::string ids, deltas;
  std::tie(ids, deltas) = DeltaArrays(ScoreKey::Deltas(std::nullopt, score));
  Lease lease(*this);
  return lease.InTransaction([&] {
    for (;;) {
      auto objectId = NewObjectId();
      auto result = lease->Run("create", {objectId, name, Number(score), ids, deltas});
      if (result->Int(0, 0) == 1) return objectId;
    }
  });
}

bool PostgresScoreStore::Update(const std::string& objectId, const std::string& name,
                                double score) {
  const SaveOutcome outcome(lastSaveFailed_);
  score += 0.0;
  Lease lease(*this);
  return lease.InTransaction([&] {
    auto found = lease->Run("score_of", {objectId});
    if (found->Rows() == 0) return false;
    const auto [ids, deltas] = DeltaArrays(ScoreKey::Deltas(found->Double(0, 1), score));
    lease->Run("update", {found->Text(0, 0), name, Number(score), ids, deltas});
    lease->Run("drop_empty_nodes", {ids});
    return true;
  });
}

std::optional<ScoreRecord> PostgresScoreStore::Find(const std::string& objectId) {
  Lease lease(*this);
  auto found = lease->Run("find", {objectId});
  if (found->Rows() == 0) return std::nullopt;
  return ScoreRecord{objectId, found->Text(0, 0), found->Double(0, 1)};
}

std::vector<BoardRow> PostgresScoreStore::Top(BoardOrder order, int limit) {
  Lease lease(*this);
  auto found =
      lease->Run(order == BoardOrder::Descending ? "top_desc" : "top_asc", {std::to_string(limit)});
  std::vector<BoardRow> rows;
  for (int row = 0; row < found->Rows(); ++row) {
    rows.push_back({found->Text(row, 0), found->Double(row, 1)});
  }
  return rows;
}

std::int64_t PostgresScoreStore::CountAbove(double x) {
  const auto plan = ScoreKey::PlanCountAbove(x);
  if (plan.none) return 0;
  std::vector<std::string> params;
  for (int i = 0; i < plan.rangeCount; ++i) {
    params.push_back(std::to_string(plan.ranges[i].after));
    params.push_back(std::to_string(plan.ranges[i].upTo));
  }
  if (plan.scanLeaf) {
    params.push_back(Number(plan.leafAbove));
    params.push_back(Number(plan.leafEnd));
  }
  Lease lease(*this);
  auto counted = lease->Run(plan.scanLeaf ? "count_above" : "count_all", params);
  return counted->Int(0, 0);
}

void PostgresScoreStore::Import(const std::vector<NewScore>& scores) {
  if (scores.empty()) return;
  std::map<std::int64_t, std::int64_t> nodes;
  std::string names = "{", values = "{";
  for (const auto& score : scores) {
    for (const auto id : ScoreKey::Nodes(score.score)) ++nodes[id];
    if (names.size() > 1) names += ',', values += ',';
    names += QuotedArrayItem(score.name);
    values += Number(score.score + 0.0);
  }
  std::string nodeIds, nodeCounts;  // captured below, so no structured binding
  std::tie(nodeIds, nodeCounts) = DeltaArrays(nodes);
  Lease lease(*this);
  lease.InTransaction([&] {
    // New random ids on every try: a batch whose ids met a stored one (never
    // seen in practice) is rolled back whole and tried again.
    std::string ids = "{";
    for (std::size_t i = 0; i < scores.size(); ++i) ids += (i ? "," : "") + NewObjectId();
    const auto inserted = lease->Run("import_records", {ids + "}", names + "}", values + "}"});
    if (inserted->Affected() != static_cast<std::int64_t>(scores.size())) throw RetryableConflict{};
    lease->Run("import_nodes", {nodeIds, nodeCounts});
    return true;
  });
}

}  // namespace rankserver
