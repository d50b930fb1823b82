// Several server instances over one PostgreSQL database and one Redis rank
// index: every count and board agrees across the instances and with a plain
// count of the record after every step of saves through all of them at once,
// and Redis killed under load, emptied and started again costs no answered
// save and no wrong count.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "RedisProcess.h"
#include "ServerProcess.h"
#include "TestStores.h"
#include "api/ObjectId.h"
#include "store/OpenStore.h"
#include "store/PostgresPool.h"

namespace rankserver {
namespace {

using nlohmann::json;
using testing::IndexProbe;
using testing::RedisProcess;
using testing::ServerProcess;
using testing::TestDatabase;

constexpr const char* kObjects = "/v1/classes/HiScore/objects";

std::string Body(const std::string& name, double score) {
  return json{{"name", name}, {"score", score}}.dump();
}

// The record itself, read with plain SQL: what every count must agree with.
class Record final {
 public:
  explicit Record(const std::string& db) : connection_(db) {
    connection_.Prepare("count", "SELECT count(*) FROM hiscore WHERE score > $1");
    connection_.Prepare("board_desc",
                        "SELECT name, score FROM hiscore ORDER BY score DESC, reached LIMIT 100");
    connection_.Prepare("board_asc",
                        "SELECT name, score FROM hiscore ORDER BY score ASC, reached LIMIT 100");
  }
  std::int64_t CountAbove(double x) {
    return connection_.Run("count", {json(x).dump()})->Int(0, 0);
  }
  json Board(bool descending) {
    const auto rows = connection_.Run(descending ? "board_desc" : "board_asc", {});
    auto results = json::array();
    for (int row = 0; row < rows->Rows(); ++row)
      results.push_back(
          json{{"name", rows->Text(row, 0)}, {"score", json::parse(rows->Text(row, 1))}});
    return json{{"results", results}};
  }

 private:
  PgConnection connection_;
};

// Instances over one database, each its own process, all with the index in
// the Redis at redisUrl.
class Instances final {
 public:
  Instances(const TestDatabase& database, const std::string& redisUrl, int count,
            const std::filesystem::path& logs) {
    for (int i = 0; i < count; ++i) {
      servers_.push_back(std::make_unique<ServerProcess>(
          std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", database.Db(), "--redis",
                                   redisUrl, "--rate-limit", "0", "--new-records-per-range", "0"},
          logs / ("server-" + std::to_string(i) + ".log")));
      ports_.push_back(servers_.back()->Port());
      EXPECT_GT(ports_.back(), 0) << "instance " << i << " did not start; logs in " << logs;
    }
  }
  int Count() const { return static_cast<int>(ports_.size()); }
  std::unique_ptr<httplib::Client> Client(int instance) const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", ports_[instance % Count()]);
    client->set_keep_alive(true);
    client->set_read_timeout(30);
    return client;
  }

 private:
  std::vector<std::unique_ptr<ServerProcess>> servers_;
  std::vector<int> ports_;
};

class SharedIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!database_.Available()) GTEST_SKIP() << testing::kNoDatabase;
    logs_ = std::filesystem::temp_directory_path() / ("solmea-shared-" + NewObjectId());
    std::filesystem::create_directories(logs_);
  }
  void TearDown() override {
    if (!logs_.empty() && !HasFailure()) std::filesystem::remove_all(logs_);
  }

  // Every instance answers each count as the record does, the index holds
  // the same, and every instance shows the record's boards.
  void ExpectAgreement(const Instances& instances, Record& record, const IndexProbe& index,
                       const std::vector<double>& thresholds) {
    for (int i = 0; i < instances.Count(); ++i) {
      auto client = instances.Client(i);
      for (const double x : thresholds) {
        const auto answer =
            client->Get("/v1/classes/HiScore/count?scoreGreaterThan=" + json(x).dump());
        ASSERT_TRUE(answer && answer->status == 200) << "instance " << i << ", x = " << x;
        EXPECT_EQ(json::parse(answer->body).at("count"), record.CountAbove(x))
            << "instance " << i << " counts wrongly above " << x;
      }
      for (const bool descending : {true, false}) {
        const auto board = client->Get(std::string(kObjects) +
                                       "?limit=100&order=" + (descending ? "desc" : "asc"));
        ASSERT_TRUE(board && board->status == 200);
        EXPECT_EQ(json::parse(board->body), record.Board(descending)) << "instance " << i;
      }
    }
    for (const double x : thresholds)
      EXPECT_EQ(index.ZCount("(" + json(x).dump()), record.CountAbove(x))
          << "the index above " << x;
  }

  TestDatabase database_{"postgresql_redis"};
  std::filesystem::path logs_;
};

TEST_F(SharedIndex, CountsAndBoardsAgreeAcrossInstancesAfterEverySaveStep) {
  constexpr int kInstances = 3;
  constexpr int kClients = 6;
  constexpr int kSteps = 5;
  constexpr int kSavesEach = 25;
  Instances instances(database_, database_.Redis(), kInstances, logs_);
  Record record(database_.Db());
  IndexProbe index(database_.Redis(), database_.Db());
  index.WaitUntilWhole();

  std::mt19937_64 random(25);
  std::vector<std::vector<std::string>> own(kClients);
  for (int step = 1; step <= kSteps; ++step) {
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c, seed = random()] {
        std::mt19937_64 dice(seed);
        // Few distinct scores, so ties and thresholds on a score are common.
        std::uniform_int_distribution<int> score(0, 40);
        for (int n = 0; n < kSavesEach; ++n) {
          auto client = instances.Client(c + n);
          const double value = score(dice) * 25.0;
          if (own[c].empty() || dice() % 2) {
            const auto created =
                client->Post(kObjects, Body("c" + std::to_string(c), value), "application/json");
            ASSERT_TRUE(created && created->status == 201);
            own[c].push_back(json::parse(created->body).at("objectId"));
          } else {
            const auto& id = own[c][dice() % own[c].size()];
            const auto updated =
                client->Put(std::string(kObjects) + "/" + id, Body("u" + std::to_string(c), value),
                            "application/json");
            ASSERT_TRUE(updated && updated->status == 200);
          }
        }
      });
    }
    for (auto& client : clients) client.join();
    SCOPED_TRACE("after step " + std::to_string(step));
    std::vector<double> thresholds = {-1, 0, 1e15};
    for (int v = 0; v <= 40; v += 3) thresholds.push_back(v * 25.0);
    thresholds.push_back(std::nextafter(500.0, 0.0));
    ExpectAgreement(instances, record, index, thresholds);
    if (HasFailure()) return;
  }
}

// Creates only, so that every count has bounds: at least the creates above
// the threshold answered before it was asked, at most those sent before it
// was answered.
TEST_F(SharedIndex, RedisKilledUnderLoadEmptiedAndRestartedCostsNoSaveAndNoWrongCount) {
  if (testing::TestRedisServer().empty()) GTEST_SKIP() << "SOLMEA_TEST_REDIS_SERVER is not set";
  constexpr double kThreshold = 500;
  RedisProcess redis;
  Instances instances(database_, redis.Url(), 2, logs_);
  Record record(database_.Db());
  IndexProbe index(redis.Url(), database_.Db());
  index.WaitUntilWhole();

  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> answered{0}, answeredAbove{0}, sentAbove{0};
  std::atomic<std::int64_t> exactCounts{0}, refusedCounts{0};
  std::mutex idsMutex;
  std::vector<std::string> ids;
  std::vector<std::thread> load;
  for (int c = 0; c < 4; ++c) {
    load.emplace_back([&, c] {
      std::mt19937_64 dice(c);
      std::uniform_int_distribution<int> score(0, 1000);
      for (int n = 0; !stop; ++n) {
        const double value = score(dice);
        const bool above = value > kThreshold;
        if (above) ++sentAbove;
        const auto created =
            instances.Client(c + n)->Post(kObjects, Body("k", value), "application/json");
        ASSERT_TRUE(created && created->status == 201) << "a save failed while Redis was away";
        {
          std::lock_guard lock(idsMutex);
          ids.push_back(json::parse(created->body).at("objectId"));
        }
        if (above) ++answeredAbove;
        ++answered;
      }
    });
  }
  for (int c = 0; c < 2; ++c) {
    load.emplace_back([&, c] {
      for (int n = 0; !stop; ++n) {
        const auto least = answeredAbove.load();
        const auto answer = instances.Client(c + n)->Get(
            "/v1/classes/HiScore/count?scoreGreaterThan=" + json(kThreshold).dump());
        const auto most = sentAbove.load();
        ASSERT_TRUE(answer);
        if (answer->status == 503) {
          ++refusedCounts;
          continue;
        }
        ASSERT_EQ(answer->status, 200);
        const std::int64_t count = json::parse(answer->body).at("count");
        ASSERT_GE(count, least) << "a count missed an answered save";
        ASSERT_LE(count, most) << "a count saw saves never sent";
        ++exactCounts;
      }
    });
  }
  const auto waitForSaves = [&](std::int64_t more) {
    const auto target = answered.load() + more;
    while (answered < target && !HasFailure()) std::this_thread::yield();
  };
  waitForSaves(100);
  redis.Kill();
  waitForSaves(100);
  redis.DeleteData();
  redis.Start();
  waitForSaves(100);
  index.WaitUntilWhole();
  waitForSaves(100);
  stop = true;
  for (auto& thread : load) thread.join();
  RecordProperty("saves", std::to_string(answered.load()));
  RecordProperty("counts_answered", std::to_string(exactCounts.load()));
  RecordProperty("counts_refused", std::to_string(refusedCounts.load()));
  ASSERT_FALSE(HasFailure());

  auto client = instances.Client(0);
  for (const auto& id : ids) {
    const auto found = client->Get(std::string(kObjects) + "/" + id);
    ASSERT_TRUE(found && found->status == 200) << "an answered save is missing: " << id;
  }
  index.WaitUntilWhole();
  ExpectAgreement(instances, record, index, {-1, 0, 250, kThreshold, 999, 1000});
  EXPECT_EQ(record.CountAbove(-1), static_cast<std::int64_t>(ids.size()));
}

// Tables in two schemas of one database have indexes of their own, each
// kept by its own keeper at the same time (the catch-up lock is per schema).
TEST_F(SharedIndex, TwoSchemasOfOneDatabaseEachKeepTheirIndex) {
  TestDatabase other("postgresql_redis");
  auto first = database_.Open();
  auto second = other.Open();
  first->Create("a", 1);
  second->Create("b", 2);
  second->Create("c", 3);
  IndexProbe(database_.Redis(), database_.Db()).WaitUntilCaughtUp(database_.Db());
  IndexProbe(other.Redis(), other.Db()).WaitUntilCaughtUp(other.Db());
  EXPECT_EQ(IndexProbe(database_.Redis(), database_.Db()).ZCount("(0"), 1);
  EXPECT_EQ(IndexProbe(other.Redis(), other.Db()).ZCount("(0"), 2);
}

// The password comes with every new link; without it the index is never
// used, and counts stay exact from PostgreSQL.
TEST_F(SharedIndex, ARedisWithAPasswordIsUsedOnlyWithIt) {
  if (testing::TestRedisServer().empty()) GTEST_SKIP() << "SOLMEA_TEST_REDIS_SERVER is not set";
  RedisProcess redis({"--requirepass", "s3cret"});
  IndexProbe index(redis.Url(), database_.Db(), "s3cret");
  {
    auto refused = OpenStore(database_.Db(), redis.Url(), "wrong");
    refused->Create("a", 10);
    EXPECT_EQ(refused->CountAbove(5), 1);
    EXPECT_FALSE(index.Whole());
  }
  auto store = OpenStore(database_.Db(), redis.Url(), "s3cret");
  index.WaitUntilWhole();
  store->Create("b", 20);
  EXPECT_EQ(store->CountAbove(5), 2);
  EXPECT_EQ(index.ZCount("(5"), 2);
}

}  // namespace
}  // namespace rankserver
