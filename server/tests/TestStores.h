#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PostgresTestSchema.h"
#include "store/OpenStore.h"
#include "store/ScoreStore.h"

namespace rankserver::testing {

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

  // False for PostgreSQL when the run names no database.
  bool Available() const { return !db_.empty(); }
  // The --db setting that opens this database.
  const std::string& Db() const { return db_; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<PostgresTestSchema> schema_;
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
  void CloseStore() { store_.reset(); }
  void ReopenStore() { store_ = OpenStore(database_->Db()); }

 private:
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<ScoreStore> store_;
};

inline std::string KindName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param;
}

}  // namespace rankserver::testing
