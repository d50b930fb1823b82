#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PostgresTestSchema.h"
#include "store/OpenStore.h"
#include "store/ScoreStore.h"

namespace rankserver::testing {

// The Redis for tests (unix:PATH), when the run names one.
inline std::string TestRedisUrl() {
  const char* url = std::getenv("SOLMEA_TEST_REDIS_URL");
  return url ? url : "";
}

inline constexpr const char* kNoDatabase =
    "SOLMEA_TEST_PG_URL (scripts/with-postgres.sh) or, for the rank index, SOLMEA_TEST_REDIS_URL "
    "(scripts/with-redis.sh) is not set, so this store is not tested here";

// A fresh, empty database of one kind for one test, removed afterwards: a
// SQLite file in a temporary folder ("sqlite"), or a PostgreSQL schema of
// its own ("postgresql"), so tests can run side by side, with its rank index
// in the tests' Redis ("postgresql_redis": its keys are the schema's own).
class TestDatabase final {
 public:
  explicit TestDatabase(const std::string& kind) {
    if (kind == "sqlite") {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "solmea-server-XXXXXX").string();
      folder_ = mkdtemp(pattern.data());
      db_ = "sqlite:" + (folder_ / "ranking.db").string();
      return;
    }
    if (kind == "postgresql_redis") {
      redis_ = TestRedisUrl();
      if (redis_.empty()) return;
    }
    schema_ = std::make_unique<PostgresTestSchema>();
    db_ = schema_->Url();
  }
  ~TestDatabase() {
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // False for PostgreSQL when the run names no database (or no Redis).
  bool Available() const { return !db_.empty(); }
  // The --db setting that opens this database.
  const std::string& Db() const { return db_; }
  // The --redis setting, or empty.
  const std::string& Redis() const { return redis_; }
  std::unique_ptr<ScoreStore> Open() const { return OpenStore(db_, redis_); }
  // The server's options that open this database.
  std::vector<std::string> ServerArgs() const {
    std::vector<std::string> args = {"--db", db_};
    if (!redis_.empty()) args.insert(args.end(), {"--redis", redis_});
    return args;
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<PostgresTestSchema> schema_;
  std::string db_;
  std::string redis_;
};

// Test suites over both stores: the parameter is the kind.
class StoreKindTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    if (!database_->Available()) GTEST_SKIP() << kNoDatabase;
    store_ = database_->Open();
  }

  ScoreStore& Store() { return *store_; }
  const TestDatabase& Database() const { return *database_; }
  void CloseStore() { store_.reset(); }
  void ReopenStore() { store_ = OpenStore(database_->Db()); }

 private:
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<ScoreStore> store_;
};

// Every kind of store the server can run on.
inline const auto kStoreKinds = ::testing::Values("sqlite", "postgresql", "postgresql_redis");

inline std::string KindName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

}  // namespace rankserver::testing
