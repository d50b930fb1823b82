// The ranking played through the built game, as a player would reach it:
// the battle-end page, the send button, a name, the send, and back.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>

#include "ranking/RankingTestSupport.h"
#include "support/FakeRankingServer.h"
#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

using testsupport::Play;
using testsupport::PlayResult;

testsupport::PlayOptions WithServer(const std::string& url) {
  testsupport::PlayOptions options;
  options.arguments = {"--ranking-server", url};
  return options;
}

// Page 9 after a battle of 1234 damage; the one-time review request that
// page 9 makes is dismissed first, as a player would. Each settle waits for
// the store's answers, however long the store takes.
constexpr const char* kScript = R"(save StartTuF true
set PageInt 9
set SumDamage 1234
wait 8
tap ReviewNotNow
wait 5
dump
tap OnlineSend
settle
dump
type ミオナ
tap SendScore
settle
dump
tap OnCloseButtonClick
dump
)";

// idKey: the pref key of the record id (RecordIdKeyFor the store).
void CheckVisit(const std::vector<nlohmann::json>& dumps, const std::string& idKey) {
  ASSERT_EQ(dumps.size(), 4u);
  const auto& battleEnd = dumps[0];
  EXPECT_EQ(battleEnd["objects"]["Main"]["RankObj"]["shown"], true);

  const auto& ready = dumps[1];
  EXPECT_EQ(ready["scenes"], nlohmann::json::array({"Main", "Ranking"}));
  const auto& board = ready["objects"]["Ranking"];
  EXPECT_EQ(board["CaptionTxt"]["text"], "総ダメージランキング");
  EXPECT_EQ(board["ScoreTxt"]["text"], "1,234");
  EXPECT_EQ(board["HighScoreTxt"]["text"], "-----");
  EXPECT_EQ(board["RankingTxt"]["text"], "順位：1人 / 1人");
  EXPECT_EQ(board["NotFoundNode"]["shown"], true);
  EXPECT_EQ(board["SendBtn"]["enabled"], true);

  const auto& sent = dumps[2];
  const auto& reloaded = sent["objects"]["Ranking"];
  EXPECT_EQ(reloaded["HighScoreTxt"]["text"], "1,234");
  EXPECT_EQ(reloaded["NoText"]["text"], "1");
  EXPECT_EQ(reloaded["NameText"]["text"], "ミオナ");
  EXPECT_EQ(reloaded["ScoreText"]["text"], "1,234");
  EXPECT_FALSE(reloaded.contains("NotFoundNode"));
  EXPECT_EQ(reloaded["SendBtn"]["enabled"], false);
  ASSERT_TRUE(sent["prefs"][idKey].is_string()) << sent["prefs"];
  EXPECT_EQ(sent["prefs"][idKey].get<std::string>().size(), 32u);

  const auto& closed = dumps[3];
  EXPECT_EQ(closed["scenes"], nlohmann::json::array({"Main"}));
  EXPECT_EQ(closed["objects"]["Main"], battleEnd["objects"]["Main"]) << "page 9 as it was";
  EXPECT_EQ(closed["session"], battleEnd["session"]);
}

TEST(RankingPlay, PageNineSendsToTheStoreOnTheDevice) {
  testsupport::TempDir data;
  const PlayResult run = Play(data.Path(), kScript);
  ASSERT_EQ(run.status, 0) << run.err;
  CheckVisit(run.dumps, "board_HiScore_objectId");
  EXPECT_TRUE(std::filesystem::exists(data.Path() / "ranking.sqlite"));
  EXPECT_NE(run.err.find("[info] board_HiScore_objectId=\n"), std::string::npos) << run.err;
}

// A slow server: settle waits for each answer in real time.
TEST(RankingPlay, PageNineSendsToANamedServer) {
  testsupport::TempDir data;
  testsupport::FakeRankingServer server;
  server.DelayAnswers(std::chrono::milliseconds(150));
  const PlayResult run = Play(data.Path(), kScript, WithServer(server.Url()));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 4u) << run.err;
  const std::string idKey = testsupport::RecordIdKeyFor(server.Url());
  CheckVisit(run.dumps, idKey);
  ASSERT_EQ(server.Records().size(), 1u);
  EXPECT_EQ(server.Records()[0].name, "ミオナ");
  EXPECT_EQ(server.Records()[0].id, run.dumps[2]["prefs"][idKey]);
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "ranking.sqlite"));

  const PlayResult usage = Play(data.Path(), "", WithServer("file:///etc/passwd"));
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("--ranking-server takes an address"), std::string::npos) << usage.err;
}

TEST(RankingPlay, PageNineSendsToTheRealServer) {
  if (!std::filesystem::exists(testsupport::RealServerBackend::Binary()))
    GTEST_SKIP() << "the ranking server binary is not built";
  testsupport::TempDir data;
  testsupport::RealServerBackend server;
  const PlayResult run = Play(data.Path(), kScript, WithServer(server.ServerUrl()));
  ASSERT_EQ(run.status, 0) << run.err;
  CheckVisit(run.dumps, testsupport::RecordIdKeyFor(server.ServerUrl()));
}

// Answers that take longer than settle may wait end the run with its own
// status and say what was still outstanding; nothing after it runs.
TEST(RankingPlay, ASettleThatTimesOutEndsTheRun) {
  testsupport::TempDir data;
  testsupport::FakeRankingServer server;
  server.DelayAnswers(std::chrono::milliseconds(1500));
  const PlayResult run = Play(data.Path(),
                              "save StartTuF true\nset PageInt 9\nset SumDamage 5\nwait 8\n"
                              "tap ReviewNotNow\ncall OnlineSend\nsettle 0.2\ndump\n",
                              WithServer(server.Url()));
  EXPECT_EQ(run.status, 4) << run.err;
  EXPECT_NE(run.err.find("settle: the ranking store still had requests on their way after 0.2 s"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(run.dumps.empty());
}

}  // namespace
