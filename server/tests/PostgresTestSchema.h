#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

// Header-only and needing only libpq, so that the game's tests, which run
// the server binary, can give it a database the same way as these tests.
namespace rankserver::testing {

// The PostgreSQL database for tests, when the run names one.
inline std::string TestPostgresUrl() {
  const char* url = std::getenv("SOLMEA_TEST_PG_URL");
  return url ? url : "";
}

inline constexpr const char* kNoPostgres =
    "SOLMEA_TEST_PG_URL is not set, so the PostgreSQL store is not tested here "
    "(scripts/with-postgres.sh starts a throwaway server and sets it)";

// A schema of its own in the tests' PostgreSQL for one test, dropped with
// everything in it afterwards, so tests can run side by side: connections
// made with Url() create and find their tables there.
class PostgresTestSchema final {
 public:
  PostgresTestSchema() : admin_(TestPostgresUrl()) {
    if (admin_.empty()) return;
    // Made here from random hex, never from outside input.
    std::random_device random;
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%08x%08x", random(), random());
    schema_ = std::string("test_") + suffix;
    if (!Admin("CREATE SCHEMA " + schema_)) {
      schema_.clear();
      return;
    }
    url_ = admin_ + (admin_.find('?') == std::string::npos ? "?" : "&") +
           "options=-csearch_path%3D" + schema_;
  }
  ~PostgresTestSchema() {
    if (!schema_.empty())
      Admin("SET client_min_messages = warning; DROP SCHEMA " + schema_ + " CASCADE");
  }
  PostgresTestSchema(const PostgresTestSchema&) = delete;
  PostgresTestSchema& operator=(const PostgresTestSchema&) = delete;

  // False when the run names no database (or the schema could not be made).
  bool Available() const { return !url_.empty(); }
  // A libpq URL whose connections use the schema.
  const std::string& Url() const { return url_; }

 private:
  bool Admin(const std::string& sql) {
    PGconn* connection = PQconnectdb(admin_.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    EXPECT_TRUE(done) << PQerrorMessage(connection);
    PQclear(result);
    PQfinish(connection);
    return done;
  }

  std::string admin_;
  std::string schema_;
  std::string url_;
};

}  // namespace rankserver::testing
