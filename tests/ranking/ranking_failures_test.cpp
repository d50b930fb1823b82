// The ranking when things go wrong: a store that fails, an unreadable
// record, and a loader that is missing or misconfigured.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/core/Log.h"
#include "ranking/RankingLoader.h"
#include "ranking/RankingTestSupport.h"
#include "support/EngineHarness.h"
#include "support/LogWatch.h"

namespace {

using testsupport::RankingGame;

std::string CaptureLog(const std::function<void()>& body) {
  ::testing::internal::CaptureStderr();
  body();
  return ::testing::internal::GetCapturedStderr();
}
bool Has(const std::string& log, const std::string& line) {
  return log.find(line) != std::string::npos;
}

class RankingFailures : public ::testing::Test {
 protected:
  testsupport::TempDir data;
};

TEST_F(RankingFailures, AStoreThatCannotBeReadShowsTheUnavailableRow) {
  testsupport::ExpectErrorLines failedReadsAreErrors;
  testsupport::FakeServerBackend backend;
  RankingGame game(data.Path(), backend.ServerUrl());
  // No id is kept, so the counts and the board are the only requests.
  backend.Server().FailNext(3, 503);
  const std::string log = CaptureLog([&] {
    game.OnlineSend(10.0f);
    game.RunToReady();
  });
  ASSERT_EQ(game.Rows().size(), 1u);
  EXPECT_EQ(game.Rows()[0].kind, "UnavailableNode");
  EXPECT_TRUE(Has(log, "[error] ranking get error1\n") && Has(log, "[error] ranking get error2\n"))
      << log;
  EXPECT_TRUE(Has(log, "[info] データ取得 : 0件\n")) << log;
  EXPECT_EQ(game.Text("RankingTxt"), "順位 ?? / ??");
  EXPECT_EQ(game.Text("HighScoreTxt"), "-----");
}

TEST_F(RankingFailures, ASendTheServerCannotTakeKeepsTheKeptId) {
  testsupport::FakeServerBackend backend;
  RankingGame game(data.Path(), backend.ServerUrl());
  game.OnlineSend(10.0f);
  game.RunToReady();
  game.Press("SendBtn");
  game.RunUntil([&] { return !game.KeptId().empty() && game.BoardShown(); }, "the first send");
  const std::string id = game.KeptId();
  game.Press("CloseBtn");

  for (int status : {503, 429}) {
    game.OnlineSend(20.0f);
    game.RunToReady();
    backend.Server().FailNext(1, status);
    game.Press("SendBtn");
    game.RunUntil([&] { return game.SendButton().Interactable(); }, "the failed send");
    EXPECT_EQ(game.Text("HighScoreTxt"), "送信に失敗しました") << status;
    EXPECT_EQ(game.KeptId(), id) << status;
    game.Press("CloseBtn");
  }
  ASSERT_EQ(backend.Server().Records().size(), 1u);
  EXPECT_EQ(backend.Server().Records()[0].score, 10.0) << "no failed send reached the record";
}

TEST_F(RankingFailures, AnUnreadableRegisteredScoreLeavesTheSendButtonOff) {
  std::string id;
  {
    RankingGame game(data.Path(), "");
    game.OnlineSend(10.0f);
    game.RunToReady();
    game.Press("SendBtn");
    game.RunUntil([&] { return !game.KeptId().empty() && game.BoardShown(); }, "the send");
    id = game.KeptId();
  }
  // Another version of the game left a score that this one cannot read.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data.Path() / "ranking.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE cloud_values SET text_value = 'lots', number_value = NULL "
                         "WHERE key = 'score'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  RankingGame game(data.Path(), "");
  const std::string log = CaptureLog([&] {
    game.OnlineSend(20.0f);
    game.RunUntil([&] { return game.BoardShown(); }, "the board");
    for (int i = 0; i < 5; ++i) game.Frame();
  });
  EXPECT_EQ(game.Text("HighScoreTxt"), "エラー");
  EXPECT_EQ(game.Rows()[0].score, "エラー");
  EXPECT_FALSE(game.SendButton().Interactable());
  EXPECT_TRUE(Has(log, "[warning] 不正なデータが渡されました。[lots]\n")) << log;
}

// A scene with a loader over the given boards, in a bare engine.
class LoaderTest : public ::testing::Test {
 protected:
  // Every case here is a mistake the loader reports at the error level.
  testsupport::ExpectErrorLines mistakesAreErrors;
  void Load(ranking::RankingBoards boards) {
    boards_ = std::move(boards);
    harness.Registry().Register(
        "RankingLoader", [this] { return std::make_unique<ranking::RankingLoader>(boards_); });
    harness.AddAndLoad(
        "Battle", R"({"objects": [{"name": "L", "components": [{"type": "RankingLoader"}]}]})");
    harness.Library().Add("Ranking", R"({"objects": []})");
  }
  ranking::RankingLoader& Loader() { return *ranking::RankingLoader::Instance(harness.Scenes()); }
  bool RankingLoaded() {
    harness.Tick();
    return harness.Scenes().GetScene("Ranking") != nullptr;
  }

  testsupport::EngineHarness harness;
  ranking::RankingBoards boards_;
};

TEST_F(LoaderTest, WithoutALoaderThereIsNothingToSendTo) {
  harness.AddAndLoad("Empty", R"({"objects": [{"name": "Nothing"}]})");
  ranking::RankingLoader* loader = nullptr;
  EXPECT_EQ(CaptureLog([&] { loader = ranking::RankingLoader::Instance(harness.Scenes()); }),
            "[error] RankingLoaderis nothing\n");
  EXPECT_EQ(loader, nullptr);
}

TEST_F(LoaderTest, AScoreOfTheWrongKindOrAnUnknownBoardLoadsNothing) {
  ranking::RankingInfo timeBoard;
  timeBoard.Type = ranking::ScoreType::Time;
  Load(ranking::RankingBoards{std::vector<ranking::RankingInfo>{timeBoard}});

  try {
    Loader().SendScoreAndShowRanking(5.0, 0);
    ADD_FAILURE() << "a number sent to a time board";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "スコアの型が違います。");
  }
  EXPECT_FALSE(Loader().CurrentRanking);
  EXPECT_FALSE(Loader().LastScore);
  EXPECT_FALSE(RankingLoaded());

  EXPECT_TRUE(Has(CaptureLog([&] { Loader().SendScoreAndShowRanking(ranking::Ticks(1), 1); }),
                  "指定可能[0~0] 指定[1]"));
  EXPECT_FALSE(Loader().CurrentRanking);
  EXPECT_FALSE(RankingLoaded());

  Loader().SendScoreAndShowRanking(ranking::Ticks(600000000));
  ASSERT_TRUE(Loader().LastScore);
  EXPECT_EQ(Loader().LastScore->Value(), 600000000.0);
  EXPECT_TRUE(RankingLoaded());
}

TEST_F(LoaderTest, TheLoaderReportsSharedClassNamesWhenItStarts) {
  ranking::RankingBoards boards{std::vector<ranking::RankingInfo>(2)};
  const std::string log = CaptureLog([&] { Load(boards); });
  EXPECT_TRUE(Has(log, "ClassName=[HiScore]")) << log;
}

}  // namespace
