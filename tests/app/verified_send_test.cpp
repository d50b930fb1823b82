// The game against a real ranking server run with --verified-scores: its
// first send registers the install, and from then on its battles draw from
// the server's seeds and its scores are taken; the journal the server has
// replayed is dropped from the game's file.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "ServerProcess.h"
#include "platform/cloud/CloudStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextInput.h"
#include "rules/BattleEndRules.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"

namespace {

using testsupport::GameHarness;

std::filesystem::path ServerBinary() {
  return std::filesystem::path(SOLMEA_BINARY).parent_path() / "solmea-ranking-server";
}

constexpr const char* Commands[] = {"TujoATK", "SkillGo", "KaihiGo", "BogyoGo"};

// Plays on to the next battle's end (page 9): its board score.
double PlayToBattleEnd(GameHarness& game, platform::Random& choices) {
  if (game.State().PageInt == 9) game.Press("Page1Go");
  for (int step = 0; step < 400 && game.State().PageInt != 9; ++step)
    game.Press(game.State().PageInt == 2 ? Commands[choices.Range(0, 4)] : "Page1Go");
  EXPECT_EQ(game.State().PageInt, 9) << "the battle ended";
  return rules::BattleScore(game.State().SumDamage);
}

// Plays frames until the game shows `done`, each waiting a moment for the
// server's answers (which come within the store's time-outs).
template <typename Done>
void Until(GameHarness& game, Done done) {
  while (!done()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    game.Frame();
  }
}

// Sends the battle's total as a player does: the battle-end page's button
// opens the board, a name once the board takes a send, the board's send
// button, and back to the battle once the board has its answer.
void Send(GameHarness& game) {
  game.Press("OnlineSend");
  const auto sendButton = [&] { return game.Object("SendBtn").GetComponent<platform::Button>(); };
  Until(game,
        [&] { return game.App().Engine().Scenes().Find("SendBtn") && sendButton()->CanPress(); });
  game.Object("NameInput").GetComponent<platform::TextInput>()->SetText("ミオナ");
  game.Press("SendScore");
  platform::CloudStore& cloud = *game.App().Engine().Cloud();
  Until(game, [&] { return !cloud.Working() && game.Text("HighScoreTxt") != "送信中..."; });
  game.Press("OnCloseButtonClick");
  game.Frame();
}

TEST(VerifiedSend, TheFirstSendRegistersAndLaterBattlesScore) {
  if (!std::filesystem::exists(ServerBinary())) GTEST_SKIP() << "the ranking server is not built";
  testsupport::TempDir dir("solmea-verified-send");
  rankserver::testing::ServerProcess server(
      ServerBinary(),
      {"--listen", "127.0.0.1:0", "--db", "sqlite:" + (dir.Path() / "ranking.db").string(),
       "--rate-limit", "0", "--verified-scores", "--max-body-bytes", "65536"},
      dir.Path() / "server.log");
  const int port = server.Port();
  ASSERT_GT(port, 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(port);

  GameHarness game(11, url);
  platform::Random choices(11);
  game.Wait(3.5f);
  game.Press("StartTu");
  // Played before the install had the server's secret: never a score.
  PlayToBattleEnd(game, choices);
  Send(game);
  ASSERT_TRUE(game.App().Journal().Identity()) << "registered at its first send";
  EXPECT_GT(game.App().Journal().UnacknowledgedFrom(), 0u) << "the replayed part dropped";

  httplib::Client client(url);
  double score = 0;
  for (int battle = 0; battle < 10 && score == 0; ++battle) score = PlayToBattleEnd(game, choices);
  ASSERT_GT(score, 0) << "a battle that landed a blow";
  Send(game);
  const auto board = client.Get("/v1/classes/HiScore/objects");
  ASSERT_TRUE(board);
  const auto results = nlohmann::json::parse(board->body).at("results");
  ASSERT_EQ(results.size(), 1u) << board->body;
  EXPECT_EQ(results[0].at("score").get<double>(), score);
  // Only the events after the last acknowledgement are kept.
  EXPECT_LT(game.App().Journal().Unacknowledged().size(), 16u);
}

}  // namespace
