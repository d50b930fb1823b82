// The ranking board scene over each kind of store: the states of a visit,
// the texts and numbers the board shows, and what is kept on the device.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "platform/core/Log.h"
#include "platform/storage/PlainPrefs.h"
#include "ranking/RankingTestSupport.h"

namespace {

using testsupport::RankingGame;
using Factory = std::function<std::unique_ptr<testsupport::RankingBackend>()>;

std::string CaptureLog(const std::function<void()>& body) {
  ::testing::internal::CaptureStderr();
  body();
  return ::testing::internal::GetCapturedStderr();
}
bool Has(const std::string& log, const std::string& line) {
  return log.find(line) != std::string::npos;
}

class RankingScene : public ::testing::TestWithParam<Factory> {
 protected:
  void SetUp() override {
    if (GetParam() == nullptr) GTEST_SKIP() << "the ranking server binary is not built";
    backend = GetParam()();
    if (!backend) GTEST_SKIP() << rankserver::testing::kNoPostgres;
  }
  // Each game stands for a new process: the rank numbers start at 0.
  std::unique_ptr<RankingGame> NewGame() {
    return std::make_unique<RankingGame>(data.Path(), backend->ServerUrl(),
                                         testsupport::kPatientTimeouts);
  }
  void Seed(const std::vector<std::pair<std::string, double>>& records) {
    backend->Seed(data.Path(), records);
  }
  // The player's own record as the store has it.
  testsupport::FindAnswer OwnRecord(RankingGame& game) {
    return testsupport::FindNow(
        *game.App().Engine().Cloud(),
        platform::CloudQuery("HiScore").WhereEqualTo("objectId", game.KeptId()));
  }
  std::int64_t RecordCount(RankingGame& game) {
    return testsupport::CountNow(*game.App().Engine().Cloud(),
                                 platform::CloudQuery("HiScore").WhereGreaterThan("score", -1.0))
        .count;
  }

  testsupport::TempDir data;
  std::unique_ptr<testsupport::RankingBackend> backend;
};

TEST_P(RankingScene, FirstVisitOnANewInstallSendsANewRecord) {
  auto game = NewGame();
  const std::string opening = CaptureLog([&] { game->OnlineSend(1234.0f); });
  EXPECT_NE(game->Ranking(), nullptr);
  EXPECT_TRUE(Has(opening, "[info] " + game->IdKey() + "=\n")) << opening;
  EXPECT_EQ(game->Text("CaptionTxt"), "総ダメージランキング");
  EXPECT_EQ(game->Text("ScoreTxt"), "1,234");
  EXPECT_EQ(game->Text("HighScoreTxt"), "取得中...");
  ASSERT_EQ(game->Rows().size(), 1u);
  EXPECT_EQ(game->Rows()[0].kind, "ReadingNode");
  EXPECT_FALSE(game->SendButton().Interactable());

  const std::string log = CaptureLog([&] {
    game->RunToReady();
    game->RunUntil([&] { return game->Text("RankingTxt") == "順位：1人 / 1人"; }, "rank 1 of 1");
  });
  EXPECT_EQ(game->Text("HighScoreTxt"), "-----");
  ASSERT_EQ(game->Rows().size(), 1u);
  EXPECT_EQ(game->Rows()[0].kind, "NotFoundNode");
  EXPECT_TRUE(Has(log, "[info] データ取得 : 0件\n")) << log;
  EXPECT_TRUE(Has(log, "ranking get success1") && Has(log, "ranking get success2")) << log;

  game->NameInput().SetText("ミオナ");
  game->Press("SendBtn");
  EXPECT_EQ(game->Text("HighScoreTxt"), "送信中...");
  EXPECT_FALSE(game->SendButton().Interactable());
  game->RunUntil([&] { return !game->Rows().empty() && game->Rows()[0].kind == "RankingNode"; },
                 "the reloaded board");
  EXPECT_EQ(game->Text("HighScoreTxt"), "1,234");
  ASSERT_EQ(game->Rows().size(), 1u);
  EXPECT_EQ(game->Rows()[0].no, "1");
  EXPECT_EQ(game->Rows()[0].name, "ミオナ");
  EXPECT_EQ(game->Rows()[0].score, "1,234");
  EXPECT_FALSE(game->SendButton().Interactable()) << "one send per visit";
  EXPECT_TRUE(platform::IsObjectIdForm(game->KeptId()));
  game->App().Prefs().WaitForFlushes();
  EXPECT_EQ(platform::PlainPrefs(data.Path()).ReadText(game->IdKey(), ""), game->KeptId())
      << "the kept id is on disk at once";

  const game::SessionState before = game::Session();
  game->Press("CloseBtn");
  EXPECT_EQ(game->Ranking(), nullptr);
  EXPECT_EQ(game::Session().PageInt, before.PageInt);
  EXPECT_EQ(game::Session().SumDamage, before.SumDamage);
}

TEST_P(RankingScene, ALaterVisitShowsTheRecordAndMaySendAWorseScore) {
  std::string id;
  {
    auto game = NewGame();
    game->OnlineSend(5000.0f);
    game->RunToReady();
    game->NameInput().SetText("ミオナ");
    game->Press("SendBtn");
    game->RunUntil([&] { return !game->KeptId().empty(); }, "the first send");
    id = game->KeptId();
  }
  auto game = NewGame();
  std::string log = CaptureLog([&] {
    game->OnlineSend(3000.0f);
    game->RunToReady();
  });
  EXPECT_TRUE(Has(log, "[info] " + game->IdKey() + "=" + id.substr(0, 4) + "…\n")) << log;
  EXPECT_FALSE(Has(log, id)) << "the kept id is the record's write key";
  EXPECT_TRUE(Has(log, "[info] 登録済みスコア:5000 今回スコア:3000 ハイスコア更新:False\n")) << log;
  EXPECT_EQ(game->Text("HighScoreTxt"), "5,000");
  EXPECT_EQ(game->NameInput().Text(), "ミオナ");
  EXPECT_TRUE(game->SendButton().Interactable());

  game->Press("SendBtn");
  game->RunUntil([&] { return game->Text("HighScoreTxt") == "3,000" && game->BoardShown(); },
                 "the second send");
  EXPECT_EQ(game->KeptId(), id);
  const auto own = OwnRecord(*game);
  ASSERT_EQ(own.found.size(), 1u);
  EXPECT_EQ(std::get<double>(*own.found[0].Get("score")), 3000.0);
  EXPECT_EQ(RecordCount(*game), 1);
}

TEST_P(RankingScene, AKeptIdWhoseRecordIsGoneMakesANewRecord) {
  const std::string gone = platform::NewObjectId();
  {
    platform::PlainPrefs prefs(data.Path());
    prefs.WriteText(testsupport::RecordIdKeyFor(backend->ServerUrl()), gone);
    prefs.Flush();
  }
  auto game = NewGame();
  game->OnlineSend(700.0f);
  game->RunToReady();
  EXPECT_EQ(game->Text("HighScoreTxt"), "-----");
  game->Press("SendBtn");  // an empty name
  game->RunUntil([&] { return game->Text("HighScoreTxt") == "700" && game->BoardShown(); },
                 "the send");
  EXPECT_NE(game->KeptId(), gone);
  EXPECT_TRUE(platform::IsObjectIdForm(game->KeptId()));
  ASSERT_EQ(OwnRecord(*game).found.size(), 1u);
  ASSERT_EQ(game->Rows().size(), 1u);
  EXPECT_EQ(game->Rows()[0].name, "名無し");
}

TEST_P(RankingScene, TheBoardShowsTheFirstThirtyOfFortyFive) {
  std::vector<std::pair<std::string, double>> records;
  for (int i = 1; i <= 45; ++i) records.emplace_back("p" + std::to_string(i), i * 100.0);
  Seed(records);
  auto game = NewGame();
  const std::string log = CaptureLog([&] {
    game->OnlineSend(1.0f);
    game->RunToReady();
  });
  EXPECT_TRUE(Has(log, "[info] データ取得 : 30件\n")) << log;
  const auto rows = game->Rows();
  ASSERT_EQ(rows.size(), 30u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].kind, "RankingNode");
    EXPECT_EQ(rows[i].no, std::to_string(i + 1));
    EXPECT_EQ(rows[i].name, "p" + std::to_string(45 - i));
  }
  EXPECT_EQ(rows[0].score, "4,500");
}

// Other players' names: no direction control may flip a row, and a name
// wider than its row ends in an ellipsis on its one line.
TEST_P(RankingScene, NoNameFlipsOrOverrunsItsRow) {
  // The ranking server refuses such names (its own tests hold it to that);
  // the game's defence is for the stores that do not.
  if (dynamic_cast<testsupport::RealServerBackend*>(backend.get()))
    GTEST_SKIP() << "the ranking server refuses names with direction controls";
  std::string wide;
  for (int i = 0; i < 32; ++i) wide += "Ｗ";
  const std::string words = "wide words in a name to wrap it";
  Seed({{"\u202Eevil", 400.0}, {"a\u2066b\u2069c\u202Ad", 300.0}, {wide, 200.0}, {words, 100.0}});
  auto game = NewGame();
  game->OnlineSend(1.0f);
  game->RunToReady();
  const auto rows = game->Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].name, "evil");
  EXPECT_EQ(rows[1].name, "abcd");
  for (const auto& [row, full] : {std::pair{rows[2], wide}, std::pair{rows[3], words}}) {
    SCOPED_TRACE(full);
    ASSERT_TRUE(row.name.ends_with("\u2026")) << row.name;
    const std::string kept = row.name.substr(0, row.name.size() - 3);
    EXPECT_FALSE(kept.empty());
    EXPECT_TRUE(full.starts_with(kept)) << row.name;
  }
  for (const auto& row : rows) EXPECT_EQ(row.nameLines, 1u) << row.name;
}

TEST_P(RankingScene, TheRankCountsRecordsAboveAndAllRecords) {
  std::vector<std::pair<std::string, double>> records(1231, {"other", 10.0});
  records.push_back({"top", 2000000.0});
  records.push_back({"second", 1000000.0});
  Seed(records);
  auto game = NewGame();
  game->OnlineSend(500.0f);
  game->RunUntil([&] { return game->Text("RankingTxt") == "順位：3人 / 1,234人"; }, "3 of 1,234");
  // The label follows the numbers every frame, whichever count answered.
  ranking::RankingSceneManager::RankingAllInt = 0.0f;
  game->Frame();
  EXPECT_EQ(game->Text("RankingTxt"), "順位：3人 / 0人");
  ranking::RankingSceneManager::RankingInt = 0.0f;
  game->Frame();
  EXPECT_EQ(game->Text("RankingTxt"), "順位 ?? / ??");
}

TEST_P(RankingScene, TheLargestDamageIsSentAsTheLargestScore) {
  Seed({{"just above the float", 999999990000000.0}});
  auto game = NewGame();
  game->OnlineSend(1e15f);
  EXPECT_EQ(game->Text("ScoreTxt"), "999,999,999,999,999");
  game->RunToReady();
  game->RunUntil([&] { return ranking::RankingSceneManager::RankingInt == 2.0f; },
                 "count 1 against 999999986991104");
  game->Press("SendBtn");
  game->RunUntil([&] { return !game->KeptId().empty(); }, "the send");
  const auto own = OwnRecord(*game);
  ASSERT_EQ(own.found.size(), 1u);
  EXPECT_EQ(std::get<double>(*own.found[0].Get("score")), 999999999999999.0);
}

TEST_P(RankingScene, ASecondVisitCountsOnlyTheRankAgain) {
  auto game = NewGame();
  game->OnlineSend(50.0f);
  game->RunToReady();
  game->RunUntil([&] { return game->Text("RankingTxt") == "順位：1人 / 1人"; }, "first rank");
  game->Press("CloseBtn");
  Seed({{"a", 100.0}, {"b", 200.0}, {"c", 300.0}});

  const std::string log = CaptureLog([&] {
    game->OnlineSend(50.0f);
    EXPECT_EQ(game->Text("RankingTxt"), "順位：1人 / 1人") << "the last visit's rank at first";
    game->RunUntil([&] { return game->Text("RankingTxt") == "順位：4人 / 1人"; }, "new rank");
  });
  EXPECT_FALSE(Has(log, "ranking get success2")) << log;
}

TEST_P(RankingScene, AFailedSendKeepsTheIdAndMayBeTriedAgain) {
  auto game = NewGame();
  game->OnlineSend(10.0f);
  game->RunToReady();
  game->Press("SendBtn");
  game->RunUntil([&] { return !game->KeptId().empty() && game->BoardShown(); }, "the first send");
  const std::string id = game->KeptId();
  game->Press("CloseBtn");

  game->OnlineSend(20.0f);
  game->RunToReady();
  game->NameInput().SetText("tab\there");  // a control character: the store refuses it
  const std::string log = CaptureLog([&] {
    game->Press("SendBtn");
    game->RunUntil([&] { return game->SendButton().Interactable(); }, "the refusal");
  });
  EXPECT_TRUE(Has(log, "[warning] ranking send error:")) << log;
  EXPECT_EQ(game->Text("HighScoreTxt"), "送信に失敗しました");
  EXPECT_EQ(game->KeptId(), id);

  game->NameInput().SetText("ok");
  game->Press("SendBtn");
  game->RunUntil([&] { return game->Text("HighScoreTxt") == "20" && game->BoardShown(); },
                 "the second try");
  EXPECT_EQ(game->KeptId(), id);
  EXPECT_EQ(RecordCount(*game), 1);
  EXPECT_EQ(game->Rows()[0].name, "ok");
}

std::unique_ptr<testsupport::RankingBackend> Embedded() {
  return std::make_unique<testsupport::EmbeddedBackend>();
}
std::unique_ptr<testsupport::RankingBackend> FakeServer() {
  return std::make_unique<testsupport::FakeServerBackend>();
}
std::unique_ptr<testsupport::RankingBackend> RealServer() {
  return std::make_unique<testsupport::RealServerBackend>();
}

std::unique_ptr<testsupport::RankingBackend> RealServerOnPostgres() {
  return testsupport::RealServerBackend::OnPostgresIfNamed();
}

Factory IfServerBuilt(Factory factory) {
  return std::filesystem::exists(testsupport::RealServerBackend::Binary()) ? factory : Factory();
}

std::string StoreName(const ::testing::TestParamInfo<Factory>& info) {
  const char* names[] = {"Embedded", "StandInServer", "ServerOnSqlite", "ServerOnPostgres"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Stores, RankingScene,
                         ::testing::Values(Factory(Embedded), Factory(FakeServer),
                                           IfServerBuilt(RealServer),
                                           IfServerBuilt(RealServerOnPostgres)),
                         StoreName);

}  // namespace
