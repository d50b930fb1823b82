// The ranking scene over a ranking server that fails in every way we could
// think of: each visit must end where the game promises (the unavailable
// row, "-----", the rank unknown, a send shown as failed, the kept id kept),
// and neither hang nor crash.
#include <gtest/gtest.h>

#include <optional>

#include "platform/cloud/CloudRules.h"
#include "platform/core/Log.h"
#include "ranking/RankingTestSupport.h"
#include "support/FaultyServer.h"
#include "support/LogWatch.h"

namespace {

using testsupport::FaultyServer;
using testsupport::RankingGame;
using Fault = FaultyServer::Fault;

struct FaultCase {
  const char* name;
  Fault fault;
  std::string body;
};

std::string GarbageBytes() {
  std::string bytes;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

std::string RowsMoreThanAsked() {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < 45; ++i)
    rows.push_back({{"name", "p" + std::to_string(i)}, {"score", 100 - i}});
  return nlohmann::json{{"results", rows}}.dump();
}

std::vector<FaultCase> Faults() {
  return {
      {"Refused", Fault::Refuses, ""},
      {"PastTheTimeOut", Fault::Sleeps, ""},
      {"Status500", Fault::Status500, ""},
      {"GarbageBytes", Fault::Body, GarbageBytes()},
      {"InvalidJson", Fault::Body, R"({"results": [{"name": "a", "score": 1})"},
      {"NotAnObject", Fault::Body, R"([{"objectId": "x", "name": "a", "score": 1}])"},
      {"KeysOfTheWrongKind", Fault::Body,
       R"({"objectId": 7, "name": 5, "score": "5000", "count": "12", "results": {"name": "a"}})"},
      // A record, or a saved id, that is not the player's own.
      {"AnotherRecordsId", Fault::Body,
       nlohmann::json{{"objectId", platform::NewObjectId()}, {"name", "x"}, {"score", 5000}}
           .dump()},
      {"ARecordWithoutItsId", Fault::Body, R"({"name": "x", "score": 5000})"},
      {"ACountPastAnyBoard", Fault::Body, R"({"count": 9223372036854775808})"},
      {"ANegativeCount", Fault::Body, R"({"count": -3})"},
      {"MoreRowsThanAsked", Fault::Body, RowsMoreThanAsked()},
      {"RowsWithoutAScore", Fault::Body, R"({"results": [{"name": "x"}]})"},
      // What the API promises no row holds: a name of 100,007 letters that
      // starts by turning the text around, ESC and BEL, a score of 1e300.
      {"RowsTheApiDoesNotPromise", Fault::Body,
       nlohmann::json{{"results",
                       {{{"name", "\u202E" + std::string(100006, 'x')}, {"score", 1}},
                        {{"name", "\x1b[2J\x07"}, {"score", 2}},
                        {{"name", "a"}, {"score", 1e300}}}}}
           .dump()},
      {"CutOffHalfWay", Fault::CutOff, ""},
      {"AnAnswerWithoutEnd", Fault::Endless, ""},
      {"AByteAtATime", Fault::Trickle, ""},
  };
}

class RankingServerFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  // A server that fails is reported at the error level, as the ranking does.
  testsupport::ExpectErrorLines failuresAreErrors;
  void SetUp() override { platform::SetLogThreshold(platform::LogLevel::Error); }
  void TearDown() override { platform::SetLogThreshold(platform::LogLevel::Info); }

  // Short, so that every request of a visit can run into them in turn.
  static constexpr platform::RemoteCloudStore::Timeouts kTimeouts{std::chrono::milliseconds(250),
                                                                  std::chrono::milliseconds(250),
                                                                  std::chrono::milliseconds(1000)};
  testsupport::TempDir data;
};

TEST_P(RankingServerFaults, AVisitEndsAsPromisedAndKeepsTheId) {
  FaultyServer server(GetParam().fault, GetParam().body);
  RankingGame game(data.Path(), server.Url(), kTimeouts);
  // A player who has sent before: the id of their record is kept.
  const std::string keptId = platform::NewObjectId();
  game.App().Prefs().WriteText(game.IdKey(), keptId);

  game.OnlineSend(1234.0f);
  game.RunToReady();
  EXPECT_EQ(game.Text("HighScoreTxt"), "-----");
  const auto rows = game.Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].kind, "UnavailableNode");
  // Both counts have been tried by now: they went first.
  EXPECT_EQ(game.Text("RankingTxt"), "順位 ?? / ??");
  EXPECT_EQ(ranking::RankingSceneManager::RankingAllInt, 0.0f);

  game.Press("SendBtn");
  EXPECT_EQ(game.Text("HighScoreTxt"), "送信中...");
  game.RunUntil(
      [&] { return game.Text("HighScoreTxt") != "送信中..." && game.SendButton().Interactable(); },
      "the send to fail");
  EXPECT_EQ(game.Text("HighScoreTxt"), "送信に失敗しました");
  EXPECT_EQ(game.KeptId(), keptId);

  game.Press("CloseBtn");
  game.Frame();
  EXPECT_EQ(game.Ranking(), nullptr);
  if (GetParam().fault == Fault::Endless) {
    // Each of the visit's requests stops at the store's limit; what the
    // server counts as sent also holds what the kernel buffered on loopback
    // (several MB a connection on a busy machine), far below the endless
    // answer's end.
    EXPECT_LT(server.BytesSent(), FaultyServer::kEndlessCap / 4) << "read far past any answer";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RankingServerFaults, ::testing::ValuesIn(Faults()),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that takes a connection and never answers costs the board one
// of the store's own time-outs, as the requests waiting behind the first end
// with it unsent. One that refuses costs none: the store it meets has
// time-outs far past the test's own limit, so a refusal that waited for one
// would never show the board, however fast the machine.
TEST(RankingDeadServer, TheBoardSaysSoAfterOneTimeOutOrAtOnce) {
  testsupport::ExpectErrorLines failuresAreErrors;
  struct Case {
    Fault fault;
    platform::RemoteCloudStore::Timeouts timeouts;
    int requestsReceived;
  };
  constexpr std::chrono::hours kHour{1};
  for (const auto& c :
       {Case{Fault::Sleeps, {}, 1}, Case{Fault::Refuses, {kHour, kHour, kHour}, 0}}) {
    SCOPED_TRACE(c.fault == Fault::Sleeps ? "never answers" : "refuses");
    ranking::RankingSceneManager::RankingInt = 0.0f;
    ranking::RankingSceneManager::RankingAllInt = 0.0f;
    testsupport::TempDir data;
    FaultyServer server(c.fault, "", std::chrono::seconds(60));
    RankingGame game(data.Path(), server.Url(), c.timeouts);
    // A kept id, so the record's find is sent too, first of all.
    game.App().Prefs().WriteText(game.IdKey(), platform::NewObjectId());
    game.OnlineSend(1234.0f);
    game.RunUntil([&] { return game.BoardShown(); }, "the board");
    EXPECT_EQ(server.Requests(), c.requestsReceived);
    const auto rows = game.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, "UnavailableNode");
    game.Press("CloseBtn");
    game.Frame();
  }
}

}  // namespace
