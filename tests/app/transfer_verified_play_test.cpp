// The game against a real ranking server run with --verified-scores (at its
// default body limit): a transfer code carries the install's progress as the
// server replayed it, the restored game's next battle scores into the same
// record, and the old phone plays on and makes a record of its own; a long
// journal of battles played offline reaches the server in parts.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"
#include "support/VerifiedPlay.h"

namespace {

using nlohmann::json;
using testsupport::GameHarness;
using testsupport::PlayToBattleEnd;
using testsupport::PlayToScoringBattleEnd;
using testsupport::Send;
using testsupport::Until;

constexpr const char* kPassword = "mio22";

class TransferVerifiedPlay : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(testsupport::RankingServerBinary()))
      GTEST_SKIP() << "the ranking server is not built";
    server_ = std::make_unique<rankserver::testing::ServerProcess>(
        testsupport::RankingServerBinary(),
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--db",
                                 "sqlite:" + (serverDir_.Path() / "ranking.db").string(),
                                 "--rate-limit", "0", "--verified-scores"},
        serverDir_.Path() / "server.log");
    const int port = server_->Port();
    ASSERT_GT(port, 0);
    url_ = "http://127.0.0.1:" + std::to_string(port);
  }

  json Board() {
    httplib::Client client(url_);
    const auto board = client.Get("/v1/classes/HiScore/objects");
    return json::parse(board->body).at("results");
  }

  // The option menu's transfer panel, then one of its two entries.
  static void OpenPanel(GameHarness& game, const char* entry) {
    game.Tap("OptionBtn");
    game.Tap("TransferBtn");
    game.Press(entry);
  }
  static void Type(GameHarness& game, const std::string& text) {
    game.Object("TransferInput").GetComponent<platform::TextInput>()->SetText(text);
    game.Press("TransferOk");
  }
  static void UntilAnswered(GameHarness& game) {
    platform::SaveTransfer& transfer = *game.App().Engine().Transfer();
    Until(game, [&] { return !transfer.Working() && !transfer.AnswersWaiting(); });
  }

  testsupport::TempDir serverDir_;
  std::unique_ptr<rankserver::testing::ServerProcess> server_;
  std::string url_;
};

TEST_F(TransferVerifiedPlay, TheRestoredGameScoresIntoTheSameRecordAndTheOldOneMakesItsOwn) {
  testsupport::TempDir oldPhone, newPhone;
  std::string code;
  std::int32_t level = 0;
  {
    GameHarness a(11, url_, oldPhone.Path());
    platform::Random choices(11);
    a.Wait(3.5f);
    a.Press("StartTu");
    PlayToBattleEnd(a, choices);
    Send(a);  // registers; a battle from before that never scores
    PlayToScoringBattleEnd(a, choices);
    Send(a);
    ASSERT_EQ(Board().size(), 1u);
    // A battle more, not sent: the code's request brings the server's replay to it.
    PlayToBattleEnd(a, choices);
    a.Press("Page1Go");
    OpenPanel(a, "TransferMakeStart");
    Type(a, kPassword);
    UntilAnswered(a);
    code = a.Text("TransferCodeTxt");
    ASSERT_EQ(code.size(), 14u) << a.Text("TransferMessageTxt");
    EXPECT_EQ(a.App().Journal().Unacknowledged().size(), 0u) << "all of it replayed";
    level = a.Save().ReadInt("Lv", 0);
  }
  std::optional<services::InstallIdentity> oldIdentity;
  {
    GameHarness b(12, url_, newPhone.Path());
    platform::Random choices(12);
    b.Wait(3.5f);
    b.Press("StartTu");
    OpenPanel(b, "TransferRestoreStart");
    Type(b, code);
    Type(b, kPassword);
    UntilAnswered(b);
    ASSERT_TRUE(b.App().Journal().Identity()) << b.Text("TransferMessageTxt");
    b.Press("TransferClose");
    EXPECT_EQ(b.State().Lv, level);
    const double score = PlayToScoringBattleEnd(b, choices);
    Send(b);
    const json board = Board();
    ASSERT_EQ(board.size(), 1u) << "the same record: " << board;
    EXPECT_EQ(board[0].at("score").get<double>(), score);
  }
  {
    // The old phone plays on with its own progress and its own install;
    // the record went with the code, so its next send makes a new one.
    GameHarness a(13, url_, oldPhone.Path());
    platform::Random choices(13);
    a.Wait(3.5f);
    EXPECT_EQ(a.Save().ReadInt("Lv", 0), level) << "the local save is kept";
    PlayToScoringBattleEnd(a, choices);
    Send(a);
    EXPECT_EQ(Board().size(), 2u) << Board();
  }
}

// Two hundred battles played before the first send make a journal over the
// score routes' 4 KiB: the send goes ahead in parts, each replayed, and the
// next battle's score is taken.
TEST_F(TransferVerifiedPlay, ALongOfflineJournalReachesTheServerInParts) {
  GameHarness game(21, url_);
  platform::Random choices(21);
  game.Wait(3.5f);
  game.Press("StartTu");
  for (int battle = 0; battle < 200; ++battle) PlayToBattleEnd(game, choices);
  ASSERT_GT(rules::JournalText(game.App().Journal().Unacknowledged()).size(), 4096u);
  Send(game);
  ASSERT_TRUE(game.App().Journal().Identity());
  EXPECT_LT(game.App().Journal().Unacknowledged().size(), 16u) << "all of it replayed";
  const double score = PlayToScoringBattleEnd(game, choices);
  Send(game);
  const json board = Board();
  ASSERT_EQ(board.size(), 1u) << board;
  EXPECT_EQ(board[0].at("score").get<double>(), score);
}

}  // namespace
