#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rankserver {

// A record as its owner sees it (the id is the write key).
struct ScoreRecord {
  std::string objectId;
  std::string name;
  double score = 0;
};

// A row of the board: what anyone may see. It never carries an id.
struct BoardRow {
  std::string name;
  double score = 0;
};

// A record to add in bulk.
struct NewScore {
  std::string name;
  double score = 0;
};

enum class BoardOrder { Descending, Ascending };

// The store failed (unreachable, full, corrupt). The message is for the
// server's log and names no record or secret.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The store cannot answer this in time now but soon will (a count while the
// rank index is being made again): 503 with Retry-After.
class StoreBusy final : public StoreError {
 public:
  StoreBusy(const std::string& message, int retryAfterSeconds)
      : StoreError(message), retryAfterSeconds_(retryAfterSeconds) {}
  int RetryAfterSeconds() const { return retryAfterSeconds_; }

 private:
  int retryAfterSeconds_;
};

// Where the "HiScore" records live. Values reaching it have been validated.
// Every operation may be called from many threads at once and may throw
// StoreError; the store keeps nothing in memory that another server process
// sharing the same database would need, so instances can share one database.
class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // Adds a record and returns its new random id.
  virtual std::string Create(const std::string& name, double score) = 0;
  // Replaces name and score of the record with this id; false when unknown.
  virtual bool Update(const std::string& objectId, const std::string& name, double score) = 0;
  virtual std::optional<ScoreRecord> Find(const std::string& objectId) = 0;
  // The first `limit` records by score; equal scores in order of creation.
  virtual std::vector<BoardRow> Top(BoardOrder order, int limit) = 0;
  // The number of records whose score is strictly greater than x.
  virtual std::int64_t CountAbove(double x) = 0;
  // Adds many records in one transaction (bulk loads and benchmarks).
  virtual void Import(const std::vector<NewScore>& scores) = 0;
  // Why a save would be refused now (the store gone or damaged, its disk
  // full, its writer failing), for the health check; none when one would be
  // taken. Cheap enough for every health check: it saves nothing.
  virtual std::optional<std::string> SaveRefusal() = 0;
  // Whether reads may wait on another machine (a database server), and so
  // belong off the HTTP front's event threads.
  virtual bool ReadsMayWait() const { return false; }
};

}  // namespace rankserver
