// The battle-end page and the defeated enemy's page: messages, the level
// and points of every battle end, the one review request per install, the
// interstitial-or-banner roll, and the record of the cleared stage.
#include <gtest/gtest.h>

#include <string>

#include "game/Main.h"
#include "platform/ads/HouseAds.h"
#include "presentation/Sound.h"
#include "services/AdMob.h"
#include "session/GameTexts.h"
#include "support/StoreHarness.h"

namespace {

using testsupport::StoreGame;

struct Ending {
  bool won = true;
  float sumDamage = 0.0f;
  std::int32_t turns = 0;
  bool english = false;
  bool soundEffects = true;
  std::int32_t multiplier = 2;
};

// Carries out the battle-end page for a battle that ended so.
void EndBattle(StoreGame& game, const Ending& e) {
  game::SessionState& s = game.State();
  s.PageInt = 9;
  s.HP = e.won ? 5 : 0;
  s.TekiHP = e.won ? 0.0f : 50.0f;
  s.SumDamage = e.sumDamage;
  s.Turn = e.turns;
  s.EigoF = e.english;
  s.SEF = e.soundEffects;
  s.AdsRansu = e.multiplier;
  game.EnterBattle();
}

TEST(BattleEnd, MessagesShowTheTotalAndTheLevelsInTheDisplayLanguage) {
  struct Case {
    const char* what;
    Ending ending;
    const char* message;
  };
  const Case cases[] = {
      {"win, Japanese",
       {true, 12345.0f, 0, false},
       "クリア！\n合計：12,345ダメージ\nレベルアップしました。（+Lv.3）"},
      {"win, English",
       {true, 12345.0f, 0, true},
       "Clear!\nTotal：12,345 damage\nLevel up.（+Lv.3）"},
      {"defeat, Japanese",
       {false, 12345.0f, 0, false},
       "ゲームオーバー\n合計：12,345ダメージ　レベルアップしました。（+Lv.3）"},
      {"defeat, English",
       {false, 12345.0f, 0, true},
       "GameOver\nTotal：12,345 damage\nLevel up.（+Lv.3）"},
      {"defeat, English, over the cap",
       {false, 2e15f, 0, true},
       "GameOver\nTotal：999999999999999 damage　Level up.（+Lv.21）"},
      {"defeat, Japanese, over the cap",
       {false, 2e15f, 30, false},
       "ゲームオーバー\n合計：999999999999999ダメージ　レベルアップしました。（+Lv.27）"},
      {"win, English, at the cap",
       {true, 1e15f, 0, true},
       "Clear!\nTotal：999999999999999 damage\nLevel up.（+Lv.21）"},
      {"win, Japanese, just below the cap",
       {true, 999999900000000.0f, 0, false},
       "クリア！\n合計：999,999,900,000,000ダメージ\nレベルアップしました。（+Lv.21）"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir data;
    StoreGame game(data.Path());
    EndBattle(game, c.ending);
    const char* shownIn = c.ending.english ? "MainTxtE" : "MainTxt";
    const char* untouched = c.ending.english ? "MainTxt" : "MainTxtE";
    EXPECT_EQ(game.Text(shownIn), c.message) << c.what;
    EXPECT_EQ(game.Text(untouched), "") << c.what;
    EXPECT_TRUE(game.Shown("PageObj01")) << c.what;
    EXPECT_TRUE(game.Shown("RankObj")) << c.what;
    if (c.ending.sumDamage >= 1e15f) {
      EXPECT_EQ(game.State().SumDamage, 1e15f) << c.what;
      EXPECT_EQ(static_cast<double>(game.State().SumDamage), 999999986991104.0);
    }
  }
}

TEST(BattleEnd, LostOrWonTheBattlePaysLevelsAndFivePointsEach) {
  for (bool won : {true, false}) {
    testsupport::TempDir data;
    StoreGame game(data.Path());
    game.Save().WriteInt("Lv", 7);
    game.Save().WriteInt("StatusInt", 4);
    EndBattle(game, {won, 5000.0f, 2});  // damage term 1, turn term 1
    EXPECT_EQ(game.Save().ReadInt("Lv", 1), 9) << won;
    EXPECT_EQ(game.Save().ReadInt("StatusInt", 0), 14) << won;
    game.Save().WaitForFlushes();
    EXPECT_EQ(platform::SaveStore(data.Path()).ReadInt("Lv", 1), 9) << "flushed";
    EXPECT_EQ(game.State().Lv, 9) << "the labels show the new level";
    EXPECT_EQ(game.Text("LvTxt"), "Lv.9");
  }
}

TEST(BattleEnd, TheStagesMusicStopsWhenTheBattleEnds) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.State().PageInt = 2;  // the command page starts the stage's music
  game.EnterBattle();
  ASSERT_NE(presentation::Sound::Instance, nullptr);
  EndBattle(game, {true});
  EXPECT_EQ(presentation::Sound::Instance, nullptr);
}

TEST(BattleEnd, DefeatOffersTheRewardedAdAndAWinLeavesItAlone) {
  struct Case {
    const char* what;
    Ending ending;
    bool offer;
    const char* offerText;
    bool defeatSound, winSound;
  };
  const Case cases[] = {
      {"defeat, Japanese",
       {false, 0.0f, 7, false, true, 4},
       true,
       "「Lv.12」\nCMをみて入手",
       true,
       false},
      {"defeat, English, no effects",
       {false, 0.0f, 0, true, false, 5},
       true,
       "「Lv.5」\nGet(Ads)",
       false,
       false},
      {"win", {true, 0.0f, 0, false, true, 3}, false, "", false, true},
      {"win, no effects", {true, 0.0f, 0, false, false, 3}, false, "", false, false},
  };
  for (const Case& c : cases) {
    testsupport::TempDir data;
    StoreGame game(data.Path());
    EndBattle(game, c.ending);
    EXPECT_EQ(game.Shown("AdsBtn"), c.offer) << c.what;
    EXPECT_EQ(game.Text("AdsText"), c.offerText) << c.what;
    EXPECT_EQ(game.Object("GameOverSE").ActiveSelf(), c.defeatSound) << c.what;
    EXPECT_EQ(game.Object("SucessSE").ActiveSelf(), c.winSound) << c.what;
    EXPECT_EQ(game.Object("ZibunKao02").ActiveSelf(), c.offer) << c.what;
    EXPECT_EQ(game.Object("ZibunKao01").ActiveSelf(), !c.offer) << c.what;
    if (c.offer) {
      EXPECT_FALSE(game.Object("TapAdsBtn").ActiveSelf()) << c.what;
    }
  }
}

TEST(BattleEnd, TheReviewIsAskedForAtTheFirstBattleEndOnly) {
  for (bool reviewFails : {false, true}) {
    testsupport::TempDir data;
    StoreGame::Settings settings;
    settings.services.reviewFails = reviewFails;
    StoreGame game(data.Path(), settings);
    platform::review::InGameReview& review = game.Layers().Review();
    EndBattle(game, {false});
    EXPECT_EQ(game.Save().ReadInt("ReviewInt", 0), 1);
    game.Save().WaitForFlushes();
    EXPECT_EQ(platform::SaveStore(data.Path()).ReadInt("ReviewInt", 0), 1) << "flushed at once";
    game.Wait(0.5f);
    EXPECT_EQ(review.FlowRequests(), 1);
    auto* main = game.Object("GameController").GetComponent<game::Main>();
    EXPECT_EQ(game.HasScene("ReviewDialog"), !reviewFails) << reviewFails;
    EXPECT_EQ(main->_playReviewInfo.has_value(), !reviewFails) << reviewFails;
    if (!reviewFails) {
      game.Press("ReviewStar5");
      EXPECT_FALSE(main->_playReviewInfo) << "let go once the dialog is done";
    }

    // Later battle ends, won or lost, never ask again.
    EndBattle(game, {true});
    EndBattle(game, {false});
    game.Wait(0.5f);
    EXPECT_EQ(review.FlowRequests(), 1) << reviewFails;
    EXPECT_EQ(review.DialogsShown(), reviewFails ? 0 : 1);
  }
}

TEST(BattleEnd, HalfTheBattleEndsTryTheInterstitialTheOtherHalfRenewTheBanner) {
  for (bool adsLoad : {true, false}) {
    testsupport::TempDir data;
    StoreGame::Settings settings;
    settings.services.adsFailLoads = !adsLoad;
    StoreGame game(data.Path(), settings);
    game.Wait(0.6f);
    game.Save().WriteInt("ReviewInt", 1);
    const auto& requests = game.Layers().Ads().Requests();
    const std::size_t before = requests.size();
    constexpr int Ends = 60;
    for (int i = 0; i < Ends; ++i) EndBattle(game, {true});
    int bannerRenewals = 0, interstitialLoads = 0;
    for (std::size_t i = before; i < requests.size(); ++i) {
      if (requests[i].kind == platform::ads::HouseAds::RequestKind::Interstitial) {
        EXPECT_EQ(requests[i].adUnitId, services::AdMob::InterAdUnitId);
        ++interstitialLoads;
        continue;
      }
      EXPECT_EQ(requests[i].kind, platform::ads::HouseAds::RequestKind::Banner);
      EXPECT_EQ(requests[i].adUnitId, services::AdMob::BannerAdUnitId1);
      ++bannerRenewals;
    }
    // The other ends rolled for the interstitial: shown when one was
    // loaded and no other up, the next one asked for as it showed, and
    // otherwise skipped without renewing the banner.
    EXPECT_GT(bannerRenewals, Ends / 4) << adsLoad;
    EXPECT_LT(bannerRenewals, Ends * 3 / 4) << adsLoad;
    const int shown = game.Layers().Ads().FullScreenShown();
    EXPECT_EQ(shown >= 1, adsLoad);
    EXPECT_EQ(interstitialLoads, shown) << "one load for each ad shown";
    EXPECT_EQ(services::AdMob::AdsInt, adsLoad ? 0 : 1);
  }
}

TEST(BattleEnd, TheDefeatedEnemysPageRecordsTheStageWithItsLastClosingLine) {
  struct Case {
    std::int32_t stage;
    std::int32_t line;
    std::int32_t clearedAfter;  // the save starts at stage - 1
    const char* closingKey;     // "" for none
    bool english = false;
  };
  const Case cases[] = {
      {1, 1, 1, "enemy.1.closing.1"},
      {4, 1, 4, "enemy.4.closing.1", true},
      {5, 1, 4, "enemy.5.closing.1"},
      {5, 2, 5, "enemy.5.closing.2"},
      {15, 1, 14, "enemy.5.closing.1"},
      {15, 2, 15, "enemy.5.closing.2", true},
      {14, 1, 14, "enemy.4.closing.1"},
      {20, 1, 20, "enemy.10.closing.1"},
      {4, 2, 3, ""},
      {5, 3, 4, ""},
      {0, 1, -1, ""},
      {21, 1, 20, ""},
  };
  const auto texts = game::GameTexts::Load(std::filesystem::path(SOLMEA_ASSET_DIR) / "texts");
  for (const Case& c : cases) {
    testsupport::TempDir data;
    StoreGame game(data.Path());
    game.Save().WriteInt("ClearInt", c.stage - 1);
    game::SessionState& s = game.State();
    s.PageInt = 10;
    s.TekiInt = c.stage;
    s.Page10TxtInt = c.line;
    s.EigoF = c.english;
    game.EnterBattle();
    const std::string where = std::to_string(c.stage) + "/" + std::to_string(c.line);
    game.Save().WaitForFlushes();
    EXPECT_EQ(platform::SaveStore(data.Path()).ReadInt("ClearInt", 0), c.clearedAfter) << where;
    EXPECT_EQ(s.TekiInt, c.stage) << where << ": the page keeps the stage just won";
    const std::string expected = *c.closingKey ? texts.Get(c.closingKey, c.english) : "";
    EXPECT_EQ(game.Text(c.english ? "MainTxtE" : "MainTxt"), expected) << where;
    EXPECT_TRUE(game.Shown("PageObj01")) << where;
  }
}

TEST(BattleEnd, OptionGoRecordsTheCurrentEnemyAsAfterAWin) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.Save().WriteInt("ClearInt", 2);
  game.State().PageInt = 2;
  game.EnterBattle();
  ASSERT_EQ(game.State().TekiInt, 3);
  game.Press("OptionGo");
  EXPECT_EQ(game.State().PageInt, 10);
  EXPECT_EQ(game.Save().ReadInt("ClearInt", 0), 3);
  const auto texts = game::GameTexts::Load(std::filesystem::path(SOLMEA_ASSET_DIR) / "texts");
  EXPECT_EQ(game.Text("MainTxt"), texts.Get("enemy.3.closing.1", false));
}

}  // namespace
