#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/BoundedPool.h"

namespace rankserver {

// One query result, cleared when it goes out of scope.
class PgResult final {
 public:
  explicit PgResult(PGresult* result) : result_(result) {}
  ~PgResult() { PQclear(result_); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;

  bool Ok() const;
  std::string State() const;
  // The primary message only: the detail line may quote stored values.
  std::string Message() const;
  int Rows() const { return PQntuples(result_); }
  std::int64_t Affected() const;
  std::string Text(int row, int column) const { return PQgetvalue(result_, row, column); }
  std::int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }
  double Double(int row, int column) const;

 private:
  PGresult* result_;
};

// A failure worth one more try: two transactions met on the same rows.
struct PgRetryableConflict {};

// A statement ran past its statement_timeout.
struct PgTimedOut {};

// One libpq connection. Failures throw StoreError with a message that never
// holds the password.
class PgConnection final {
 public:
  explicit PgConnection(const std::string& conninfo);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  bool Broken() const { return PQstatus(connection_) != CONNECTION_OK; }
  void Prepare(const char* name, const std::string& sql);
  // Runs plain SQL without parameters (transaction control, the schema).
  void Exec(const char* sql);
  // Runs a prepared statement; every value is a text parameter.
  std::unique_ptr<PgResult> Run(const char* name, const std::vector<std::string>& params);

  // A libpq message with the password of conninfo blotted out, should
  // libpq ever repeat it.
  static std::string Scrub(std::string message, const std::string& conninfo);

 private:
  void Check(const PgResult& result, const char* what);

  std::string conninfo_;
  PGconn* connection_ = nullptr;
};

// At most `size` connections, opened when first needed, each prepared once
// by `prepare`; a caller waits while all are lent out. Reads and saves get
// pools of their own, so that saves waiting on each other never hold up a read.
class PgPool final {
 public:
  using Prepare = std::function<void(PgConnection&)>;
  PgPool(std::string conninfo, int size, Prepare prepare);

  // Borrows a connection for one call; a broken one is dropped, not returned.
  class Lease final {
   public:
    explicit Lease(PgPool& pool) : pool_(pool), connection_(pool.Take()) {}
    ~Lease() { pool_.Give(std::move(connection_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgConnection* operator->() const { return connection_.get(); }
    PgConnection& operator*() const { return *connection_; }

    // Runs fn in a transaction, again when it met a conflicting transaction.
    template <class Fn>
    auto InTransaction(Fn fn) {
      for (int attempt = 1;; ++attempt) {
        connection_->Exec("BEGIN");
        try {
          auto result = fn();
          connection_->Exec("COMMIT");
          return result;
        } catch (const PgRetryableConflict&) {
          Rollback();
          if (attempt == kAttempts) ThrowTooManyConflicts();
        } catch (...) {
          Rollback();
          throw;
        }
      }
    }

   private:
    static constexpr int kAttempts = 5;
    static void ThrowTooManyConflicts();
    void Rollback();

    PgPool& pool_;
    std::unique_ptr<PgConnection> connection_;
  };

 private:
  std::unique_ptr<PgConnection> Take();
  void Give(std::unique_ptr<PgConnection> connection);

  std::string conninfo_;
  Prepare prepare_;
  BoundedPool<PgConnection> connections_;
};

}  // namespace rankserver
