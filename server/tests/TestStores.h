#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ObjectId.h"
#include "OpenStore.h"
#include "ScoreStore.h"

namespace rankserver::testing {

// The PostgreSQL database for tests, when the run names one.
inline std::string TestPostgresUrl() {
  const char* url = std::getenv("SOLMEA_TEST_PG_URL");
  return url ? url : "";
}

inline constexpr const char* kNoPostgres =
    "SOLMEA_TEST_PG_URL is not set, so the PostgreSQL store is not tested here "
    "(scripts/with-postgres.sh starts a throwaway server and sets it)";

// A fresh, empty database of one kind ("sqlite" or "postgresql") for one
// test, removed afterwards: a SQLite file in a temporary folder, or a
// PostgreSQL schema of its own, so tests can run side by side.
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
    admin_ = TestPostgresUrl();
    if (admin_.empty()) return;
    schema_ = "test_" + NewObjectId();
    Admin("CREATE SCHEMA " + schema_);
    db_ = admin_ + (admin_.find('?') == std::string::npos ? "?" : "&") +
          "options=-csearch_path%3D" + schema_;
  }
  ~TestDatabase() {
    if (!schema_.empty())
      Admin("SET client_min_messages = warning; DROP SCHEMA " + schema_ + " CASCADE");
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // False for PostgreSQL when the run names no database.
  bool Available() const { return !db_.empty(); }
  // The --db setting that opens this database.
  const std::string& Db() const { return db_; }

 private:
  // The schema name is made here from random hex, never from outside input.
  void Admin(const std::string& sql) {
    PGconn* connection = PQconnectdb(admin_.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
  }

  std::filesystem::path folder_;
  std::string admin_;
  std::string schema_;
  std::string db_;
};

// Test suites over both stores: the parameter is the kind.
class StoreKindTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    if (!database_->Available()) GTEST_SKIP() << kNoPostgres;
    store_ = OpenStore(database_->Db());
  }

  ScoreStore& Store() { return *store_; }
  const TestDatabase& Database() const { return *database_; }

 private:
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<ScoreStore> store_;
};

inline std::string KindName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

}  // namespace rankserver::testing
