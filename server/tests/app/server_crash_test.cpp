// The server killed outright (SIGKILL) in the middle of a load of saves, and
// started again on the same store, a few times over: every save that was
// answered with success must be there with the value it was answered for,
// and nothing else may be, no record half-written and no count tree that
// disagrees with the records.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "RedisProcess.h"
#include "ServerProcess.h"
#include "TestStores.h"
#include "api/ObjectId.h"
#include "store/OpenStore.h"

namespace rankserver {
namespace {

using testing::ServerProcess;
using testing::TestDatabase;

constexpr int kClients = 16;
constexpr int kRounds = 4;

struct Value {
  std::string name;
  double score = 0;
  bool operator==(const Value&) const = default;
};

// What one client thread did until the server went away. Every name sent
// is new, so a stored (name, score) tells which request wrote it.
struct ClientLog {
  std::map<std::string, Value> answered;  // id -> the last value answered with success
  std::optional<std::pair<std::string, Value>> unsureUpdate;  // sent, never answered
  std::optional<Value> unsureCreate;
  std::map<std::string, double> sent;  // every name sent -> its score
  std::size_t answeredSaves = 0;
};

// Creates records and updates its own until a request fails (the kill),
// counting its answered saves in `answeredByAll` too.
ClientLog Drive(int port, int client, std::uint64_t seed, std::atomic<std::size_t>& answeredByAll) {
  ClientLog log;
  httplib::Client http("127.0.0.1", port);
  http.set_keep_alive(true);
  http.set_read_timeout(10);
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> magnitude(2, 10);
  std::vector<std::string> own;
  for (int n = 0;; ++n) {
    Value value{"c" + std::to_string(client) + "-" + std::to_string(seed % 100000) + "-" +
                    std::to_string(n),
                std::floor(std::pow(10.0, magnitude(random)))};
    log.sent[value.name] = value.score;
    const std::string body = nlohmann::json{{"name", value.name}, {"score", value.score}}.dump();
    if (!own.empty() && random() % 2 == 0) {
      const std::string id = own[random() % own.size()];
      auto result = http.Put("/v1/classes/HiScore/objects/" + id, body, "application/json");
      if (!result || result->status != 200) {
        log.unsureUpdate = {id, value};
        return log;
      }
      log.answered[id] = value;
      ++log.answeredSaves;
      ++answeredByAll;
    } else {
      auto result = http.Post("/v1/classes/HiScore/objects", body, "application/json");
      if (!result || result->status != 201) {
        log.unsureCreate = value;
        return log;
      }
      const std::string id = nlohmann::json::parse(result->body).at("objectId");
      log.answered[id] = value;
      ++log.answeredSaves;
      ++answeredByAll;
      own.push_back(id);
    }
  }
}

// What the store must hold: per record id the values it may have (one
// after a check, two while an update was cut off), plus records made by
// creates that were never answered, known only by their names.
struct Model {
  std::map<std::string, std::vector<Value>> records;
  std::map<std::string, double> sent;
  std::set<std::string> unsureCreates;  // names
  std::set<std::string> unknownRows;    // names of rows found from unsure creates

  void Add(const ClientLog& log) {
    for (const auto& [id, value] : log.answered) records[id] = {value};
    if (log.unsureUpdate) records[log.unsureUpdate->first].push_back(log.unsureUpdate->second);
    if (log.unsureCreate) unsureCreates.insert(log.unsureCreate->name);
    sent.insert(log.sent.begin(), log.sent.end());
  }
};

class ServerCrash : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    if (!database_->Available()) GTEST_SKIP() << testing::kNoDatabase;
    logs_ = std::filesystem::temp_directory_path() / ("solmea-crash-" + NewObjectId());
    std::filesystem::create_directories(logs_);
  }
  void TearDown() override {
    if (!logs_.empty() && !HasFailure()) std::filesystem::remove_all(logs_);
  }

  std::unique_ptr<ServerProcess> Start(int start) {
    auto args = database_->ServerArgs();
    args.insert(args.end(),
                {"--listen", "127.0.0.1:0", "--rate-limit", "0", "--new-records-per-range", "0"});
    auto server = std::make_unique<ServerProcess>(
        std::move(args), logs_ / ("server-" + std::to_string(start) + ".log"));
    port_ = server->Port();
    EXPECT_GT(port_, 0) << "the server did not start; its logs are in " << logs_;
    return server;
  }

  // Every answered record through the restarted server, with its value.
  void CheckRecordsServed(Model& model) {
    httplib::Client http("127.0.0.1", port_);
    http.set_keep_alive(true);
    for (auto& [id, allowed] : model.records) {
      auto result = http.Get("/v1/classes/HiScore/objects/" + id);
      ASSERT_TRUE(result && result->status == 200) << "an answered record is lost: " << id;
      const auto json = nlohmann::json::parse(result->body);
      const Value stored{json.at("name"), json.at("score")};
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), stored), allowed.end())
          << id << " holds " << stored.name << " = " << stored.score
          << ", a value it was never answered for";
      allowed = {stored};
    }
  }

  // Every row, read from the store itself while no server runs: whole,
  // written by a request that was sent, and counted exactly.
  void CheckRowsAndCounts(Model& model) {
    auto store = database_->Open();
    if (!database_->Redis().empty())
      testing::IndexProbe(database_->Redis(), database_->Db()).WaitUntilCaughtUp(database_->Db());
    const auto rows = store->Top(BoardOrder::Descending, 10'000'000);
    std::multiset<std::string> names;
    for (const auto& row : rows) {
      names.insert(row.name);
      const auto sent = model.sent.find(row.name);
      ASSERT_NE(sent, model.sent.end()) << "a row no request wrote: " << row.name;
      EXPECT_EQ(row.score, sent->second) << row.name << " is half-written";
    }
    for (const auto& [id, allowed] : model.records) {
      auto at = names.end();
      for (const auto& value : allowed)
        if (at == names.end()) at = names.find(value.name);
      ASSERT_NE(at, names.end()) << "an answered record is lost: " << allowed.back().name;
      names.erase(at);
    }
    // What is left came from creates that were cut off, each at most once,
    // and what one round found stays.
    std::set<std::string> unknown(names.begin(), names.end());
    EXPECT_EQ(unknown.size(), names.size()) << "a create was stored twice";
    for (const auto& name : unknown)
      EXPECT_TRUE(model.unsureCreates.contains(name)) << name << " was answered as failed";
    for (const auto& name : model.unknownRows)
      EXPECT_TRUE(unknown.contains(name)) << name << " has gone since the last restart";
    model.unknownRows = unknown;

    std::vector<double> scores;
    for (const auto& row : rows) scores.push_back(row.score);
    std::sort(scores.begin(), scores.end());
    std::vector<double> thresholds = {-1.0, 0.0, 999999999999999.0};
    std::mt19937_64 pick(scores.size());
    for (int i = 0; i < 100 && !scores.empty(); ++i) {
      const double score = scores[pick() % scores.size()];
      thresholds.push_back(score);
      thresholds.push_back(std::nextafter(score, -1.0));
    }
    for (const double x : thresholds) {
      const auto above = scores.end() - std::upper_bound(scores.begin(), scores.end(), x);
      EXPECT_EQ(store->CountAbove(x), above) << "the count above " << x << " disagrees";
    }
  }

  std::unique_ptr<TestDatabase> database_;
  std::filesystem::path logs_;
  int port_ = -1;
};

TEST_P(ServerCrash, EveryAnsweredSaveSurvivesAKillAndNothingHalfWritten) {
  std::random_device device;
  const std::uint64_t seed = (std::uint64_t{device()} << 32) | device();
  SCOPED_TRACE("seed " + std::to_string(seed) + ", server logs in " + logs_.string());
  std::mt19937_64 random(seed);
  Model model;
  std::size_t answeredInAll = 0;
  auto server = Start(0);
  for (int round = 1; round <= kRounds && port_ > 0; ++round) {
    std::vector<ClientLog> logs(kClients);
    std::vector<std::thread> clients;
    std::atomic<std::size_t> answeredSoFar{0};
    const auto started = std::chrono::steady_clock::now();
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back(
          [&, c, clientSeed = random()] { logs[c] = Drive(port_, c, clientSeed, answeredSoFar); });
    // Some moment while the saves pour in, and not before the first is
    // answered, however slowly a loaded machine starts them.
    const auto moment = started + std::chrono::milliseconds(300 + random() % 1700);
    while (answeredSoFar == 0 &&
           std::chrono::steady_clock::now() < started + std::chrono::minutes(1))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_until(moment);
    EXPECT_EQ(server->Stop(SIGKILL), 128 + SIGKILL);
    for (auto& client : clients) client.join();
    std::size_t answered = 0;
    for (const auto& log : logs) {
      model.Add(log);
      answered += log.answeredSaves;
    }
    EXPECT_GT(answered, 0u) << "round " << round << " saved nothing before the kill";
    answeredInAll += answered;

    CheckRowsAndCounts(model);
    server = Start(round);
    if (port_ > 0) CheckRecordsServed(model);
    if (HasFailure()) break;
  }
  RecordProperty("answered_saves", std::to_string(answeredInAll));
  RecordProperty("records", std::to_string(model.records.size() + model.unknownRows.size()));
}

INSTANTIATE_TEST_SUITE_P(Stores, ServerCrash, testing::kStoreKinds, testing::KindName);

}  // namespace
}  // namespace rankserver
