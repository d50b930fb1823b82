#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "store/PostgresPool.h"
#include "store/ScoreStore.h"

namespace rankserver {

class RankIndexKeeper;
class RedisRankIndex;

// Connections each pool opens at most.
struct PostgresPoolSizes {
  int reads = 24;
  int saves = 32;
};

// The records in PostgreSQL, for when one machine is not enough: any number
// of server instances may share the database. A save is one statement on
// its own row, sharing no row with other saves; then, with Redis, the
// record's score is set in the rank index (RedisRankIndex) before the save
// is answered, so that a count asked after it includes it. Counts come from
// the index while it is whole and otherwise from PostgreSQL itself, exactly,
// or not at all (StoreBusy) when that would take too long; boards come from
// the (score, seq) index. Reads and saves have connection pools of their own.
class PostgresScoreStore final : public ScoreStore {
 public:
  // Connects (libpq URL or key=value text) and creates the tables when
  // missing; redis (unix:PATH or redis://HOST[:PORT], or empty for none)
  // holds the rank index, reached with redisPassword when one is set.
  PostgresScoreStore(std::string conninfo, const std::string& redis = {},
                     const std::string& redisPassword = {}, PostgresPoolSizes pools = {});
  ~PostgresScoreStore() override;

  std::string Create(const std::string& name, double score) override;
  bool Update(const std::string& objectId, const std::string& name, double score) override;
  std::optional<ScoreRecord> Find(const std::string& objectId) override;
  std::vector<BoardRow> Top(BoardOrder order, int limit) override;
  std::int64_t CountAbove(double x) override;
  void Import(const std::vector<NewScore>& scores) override;
  // The last save's failure, until a save succeeds.
  std::optional<std::string> SaveRefusal() override;
  bool ReadsMayWait() const override { return true; }

  static std::string Scrub(std::string message, const std::string& conninfo) {
    return PgConnection::Scrub(std::move(message), conninfo);
  }

 private:
  // count(*) over the (score, seq) index, under a statement time-out.
  std::int64_t ExactCountAbove(double x);

  PgPool saves_;
  PgPool reads_;
  std::unique_ptr<RedisRankIndex> index_;
  std::unique_ptr<RankIndexKeeper> keeper_;
  std::atomic<bool> lastSaveFailed_{false};
};

}  // namespace rankserver
