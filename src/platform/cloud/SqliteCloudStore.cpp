#include "platform/cloud/SqliteCloudStore.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr const char* Schema = R"sql(
  PRAGMA foreign_keys = ON;
  CREATE TABLE IF NOT EXISTS cloud_objects (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    object_id TEXT NOT NULL UNIQUE,
    class_name TEXT NOT NULL);
  CREATE TABLE IF NOT EXISTS cloud_values (
    seq INTEGER NOT NULL REFERENCES cloud_objects(seq) ON DELETE CASCADE,
    key TEXT NOT NULL,
    text_value TEXT,
    number_value REAL,
    PRIMARY KEY (seq, key));
  CREATE INDEX IF NOT EXISTS cloud_values_by_number ON cloud_values (key, number_value);
)sql";

CloudError Unavailable(std::string message) {
  return {CloudError::Kind::Unavailable, std::move(message)};
}

}  // namespace

// One prepared statement, finalized with the object. Values are only ever
// bound, never written into the SQL text.
class SqliteCloudStore::Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
      statement_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return statement_ != nullptr && ok_; }
  void Bind(const CloudValue& value) {
    if (!statement_) return;
    int rc = SQLITE_OK;
    if (const auto* text = std::get_if<std::string>(&value))
      rc = sqlite3_bind_text(statement_, ++index_, text->data(), static_cast<int>(text->size()),
                             SQLITE_TRANSIENT);
    else
      rc = sqlite3_bind_double(statement_, ++index_, std::get<double>(value));
    ok_ = ok_ && rc == SQLITE_OK;
  }
  void Bind(std::int64_t value) {
    if (statement_) ok_ = ok_ && sqlite3_bind_int64(statement_, ++index_, value) == SQLITE_OK;
  }
  // SQLITE_ROW, SQLITE_DONE, or an error code.
  int Step() { return Ok() ? sqlite3_step(statement_) : SQLITE_ERROR; }
  bool Run() { return Step() == SQLITE_DONE; }

  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  double Number(int column) const { return sqlite3_column_double(statement_, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, sqlite3_column_bytes(statement_, column)) : std::string();
  }
  std::string Error() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  int index_ = 0;
  bool ok_ = true;
};

struct SqliteCloudStore::Saved {
  std::optional<CloudError> error;
  std::string objectId;
};

SqliteCloudStore::SqliteCloudStore(const std::filesystem::path& file, CloudRules rules)
    : rules_(std::move(rules)), file_(file) {}

sqlite3* SqliteCloudStore::Database() {
  if (triedOpening_) return db_;
  triedOpening_ = true;
  if (!Open(file_)) {
    LogError("ranking store: cannot open " + file_.filename().string() +
             (db_ ? std::string(": ") + sqlite3_errmsg(db_) : std::string()));
    sqlite3_close(db_);
    db_ = nullptr;
  }
  return db_;
}

SqliteCloudStore::~SqliteCloudStore() { sqlite3_close(db_); }

bool SqliteCloudStore::Open(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return false;
  sqlite3_busy_timeout(db_, 2000);
  return sqlite3_exec(db_, Schema, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteCloudStore::BuildWhere(const CloudQuery& query, std::string& sql,
                                  std::vector<CloudValue>& binds, std::string& problem) const {
  sql += " WHERE o.class_name = ?";
  binds.emplace_back(query.className);
  for (const CloudCondition& condition : query.conditions) {
    const char* op = condition.op == CloudCondition::Op::EqualTo ? " = ?" : " > ?";
    const bool isText = std::holds_alternative<std::string>(condition.value);
    if (condition.key == CloudObject::IdKey) {
      if (!isText) {
        problem = "an object id is compared with a text";
        return false;
      }
      sql += std::string(" AND o.object_id") + op;
    } else {
      sql += " AND EXISTS (SELECT 1 FROM cloud_values v WHERE v.seq = o.seq AND v.key = ? AND v.";
      sql += isText ? "text_value" : "number_value";
      sql += op;
      sql += ")";
      binds.emplace_back(condition.key);
    }
    binds.push_back(condition.value);
  }
  return true;
}

void SqliteCloudStore::Count(const CloudQuery& query, CountDone done) {
  std::optional<CloudError> error;
  std::int64_t count = 0;
  std::string sql = "SELECT COUNT(*) FROM cloud_objects o", problem;
  std::vector<CloudValue> binds;
  if (!Database()) {
    error = Unavailable("the ranking store could not be opened");
  } else if (!BuildWhere(query, sql, binds, problem)) {
    error = CloudError{CloudError::Kind::Refused, problem};
  } else {
    Statement statement(db_, sql);
    for (const CloudValue& value : binds) statement.Bind(value);
    if (statement.Step() == SQLITE_ROW)
      count = statement.Int(0);
    else
      error = Unavailable("count failed: " + statement.Error());
  }
  Post([done = std::move(done), error, count] { done(error, count); });
}

void SqliteCloudStore::Find(const CloudQuery& query, FindDone done) {
  std::optional<CloudError> error;
  std::vector<CloudObject> found;
  std::string sql = "SELECT o.seq, o.object_id FROM cloud_objects o", problem;
  std::vector<CloudValue> binds;
  if (query.sort) {
    sql += " LEFT JOIN cloud_values s ON s.seq = o.seq AND s.key = ?";
    binds.emplace_back(query.sort->key);
  }
  if (!Database()) {
    error = Unavailable("the ranking store could not be opened");
  } else if (!BuildWhere(query, sql, binds, problem)) {
    error = CloudError{CloudError::Kind::Refused, problem};
  } else {
    if (query.sort)
      sql += query.sort->descending ? " ORDER BY s.number_value DESC, s.text_value DESC, o.seq"
                                    : " ORDER BY s.number_value, s.text_value, o.seq";
    else
      sql += " ORDER BY o.seq";
    sql += " LIMIT ?";
    Statement statement(db_, sql);
    for (const CloudValue& value : binds) statement.Bind(value);
    statement.Bind(std::int64_t{query.limit > 0 ? query.limit : -1});
    std::vector<std::int64_t> seqs;
    int rc = SQLITE_ROW;
    while ((rc = statement.Step()) == SQLITE_ROW) {
      seqs.push_back(statement.Int(0));
      found.emplace_back(query.className).SetObjectId(statement.Text(1));
    }
    if (rc != SQLITE_DONE) error = Unavailable("find failed: " + statement.Error());
    for (std::size_t i = 0; !error && i < seqs.size(); ++i) {
      Statement values(db_, "SELECT key, text_value, number_value FROM cloud_values WHERE seq = ?");
      values.Bind(seqs[i]);
      while ((rc = values.Step()) == SQLITE_ROW) {
        if (values.IsNull(2))
          found[i].Set(values.Text(0), values.Text(1));
        else
          found[i].Set(values.Text(0), values.Number(2));
      }
      if (rc != SQLITE_DONE) error = Unavailable("find failed: " + values.Error());
    }
  }
  if (error) found.clear();
  Post([done = std::move(done), error, found = std::move(found)]() mutable {
    done(error, std::move(found));
  });
}

void SqliteCloudStore::Save(std::shared_ptr<CloudObject> object, SaveDone done) {
  Saved saved = SaveNow(*object);
  Post([object = std::move(object), done = std::move(done), saved = std::move(saved)] {
    if (!saved.error) object->SetObjectId(saved.objectId);
    done(saved.error);
  });
}

std::optional<CloudError> SqliteCloudStore::Check(const CloudObject& object) {
  if (!Database()) return Unavailable("the ranking store could not be opened");
  if (auto problem = rules_.Check(object)) return CloudError{CloudError::Kind::Refused, *problem};
  // No record can have an id of another form, so it is unknown, not refused.
  if (const auto& id = object.ObjectId(); id && !IsObjectIdForm(*id))
    return CloudError{CloudError::Kind::UnknownObject, "unknown object"};
  return std::nullopt;
}

bool SqliteCloudStore::Begin(std::optional<CloudError>& error) {
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    error = Unavailable(std::string("save failed: ") + sqlite3_errmsg(db_));
  return !error;
}

void SqliteCloudStore::End(std::optional<CloudError>& error) {
  if (!error && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
  if (!error) error = Unavailable(std::string("save failed: ") + sqlite3_errmsg(db_));
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

SqliteCloudStore::Saved SqliteCloudStore::SaveNow(const CloudObject& object) {
  Saved saved;
  saved.error = Check(object);
  if (!saved.error && Begin(saved.error)) {
    saved = Write(object);
    End(saved.error);
  }
  if (saved.error) saved.objectId.clear();
  return saved;
}

std::optional<CloudError> SqliteCloudStore::Import(
    const std::vector<std::shared_ptr<CloudObject>>& objects) {
  std::optional<CloudError> error;
  if (objects.empty()) return error;
  for (auto it = objects.begin(); !error && it != objects.end(); ++it) error = Check(**it);
  if (error || !Begin(error)) return error;
  std::vector<std::string> ids;
  for (auto it = objects.begin(); !error && it != objects.end(); ++it) {
    Saved saved = Write(**it);
    error = saved.error;
    ids.push_back(std::move(saved.objectId));
  }
  End(error);
  if (!error)
    for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->SetObjectId(ids[i]);
  return error;
}

SqliteCloudStore::Saved SqliteCloudStore::Write(const CloudObject& object) {
  Saved saved;
  const std::optional<std::string>& id = object.ObjectId();
  std::int64_t seq = 0;
  std::string failure;
  if (id) {
    Statement find(db_, "SELECT seq FROM cloud_objects WHERE object_id = ? AND class_name = ?");
    find.Bind(CloudValue(*id));
    find.Bind(CloudValue(object.ClassName()));
    const int rc = find.Step();
    if (rc == SQLITE_ROW) {
      seq = find.Int(0);
      Statement clear(db_, "DELETE FROM cloud_values WHERE seq = ?");
      clear.Bind(seq);
      if (!clear.Run()) failure = clear.Error();
      saved.objectId = *id;
    } else if (rc == SQLITE_DONE) {
      saved.error = CloudError{CloudError::Kind::UnknownObject, "unknown object"};
    } else {
      failure = find.Error();
    }
  } else {
    saved.objectId = NewObjectId();
    Statement insert(db_, "INSERT INTO cloud_objects (object_id, class_name) VALUES (?, ?)");
    insert.Bind(CloudValue(saved.objectId));
    insert.Bind(CloudValue(object.ClassName()));
    if (insert.Run())
      seq = sqlite3_last_insert_rowid(db_);
    else
      failure = insert.Error();
  }
  for (auto it = object.Values().begin();
       !saved.error && failure.empty() && it != object.Values().end(); ++it) {
    const bool isText = std::holds_alternative<std::string>(it->second);
    Statement insert(db_,
                     isText ? "INSERT INTO cloud_values (seq, key, text_value) VALUES (?, ?, ?)"
                            : "INSERT INTO cloud_values (seq, key, number_value) VALUES (?, ?, ?)");
    insert.Bind(seq);
    insert.Bind(CloudValue(it->first));
    insert.Bind(it->second);
    if (!insert.Run()) failure = insert.Error();
  }
  if (!failure.empty()) saved.error = Unavailable("save failed: " + failure);
  return saved;
}

}  // namespace platform
