// The game against a real ranking server run with --verified-scores: its
// first send registers the install, and from then on its battles draw from
// the server's seeds and its scores are taken; the journal the server has
// replayed is dropped from the game's file.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"
#include "support/VerifiedPlay.h"

namespace {

using testsupport::GameHarness;
using testsupport::PlayToBattleEnd;
using testsupport::Send;

TEST(VerifiedSend, TheFirstSendRegistersAndLaterBattlesScore) {
  if (!std::filesystem::exists(testsupport::RankingServerBinary()))
    GTEST_SKIP() << "the ranking server is not built";
  testsupport::TempDir dir("solmea-verified-send");
  rankserver::testing::ServerProcess server(
      testsupport::RankingServerBinary(),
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
  const double score = testsupport::PlayToScoringBattleEnd(game, choices);
  ASSERT_GT(score, 0);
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
