// The rewarded ad after a lost battle: the offer, what watching it pays,
// and the button doing nothing while no ad is ready.
#include "services/AdsReward.h"

#include <gtest/gtest.h>

#include "services/AdMob.h"
#include "services/Links.h"
#include "support/StoreHarness.h"

namespace {

using services::AdMob;
using testsupport::StoreGame;

// A lost battle on its battle-end page: `turns` turns and no damage give a
// level gain of the turn term alone. The review was asked for already.
void LoseBattle(StoreGame& game, std::int32_t turns, std::int32_t multiplier) {
  game.Save().WriteInt("ReviewInt", 1);
  game::SessionState& s = game.State();
  s.PageInt = 9;
  s.HP = 0;
  s.SumDamage = 0.0f;
  s.Turn = turns;
  s.AdsRansu = multiplier;
  game.EnterBattle();
  // The roll may have put an interstitial over the page; the player closes it.
  if (game.HasScene("HouseAd")) {
    game.Wait(3.1f);
    game.Press("HouseAdClose");
  }
}

TEST(AdsReward, TheRewardPaysTheOfferAndStartsANewBattle) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.Save().WriteInt("Lv", 10);
  game.Save().WriteInt("StatusInt", 7);
  game.EnterBattle();
  game::SessionState& s = game.State();
  s.TrunLevelInt = 3;
  s.AdsRansu = 4;
  s.PageInt = 9;
  services::GrantAdReward(game.App().Engine());
  EXPECT_EQ(AdMob::AdsInt, 0);
  EXPECT_EQ(game.Save().ReadInt("Lv", 1), 22);
  EXPECT_EQ(game.Save().ReadInt("StatusInt", 0), 67);
  EXPECT_EQ(s.PageInt, 1);
  EXPECT_TRUE(game.Scenes().HasPendingRequests()) << "scene Main is loaded";
  game.Save().WaitForFlushes();
  EXPECT_EQ(platform::SaveStore(data.Path()).ReadInt("Lv", 1), 22) << "and saved";

  // A hand-edited save cannot make the sums wrap.
  game.Save().WriteInt("StatusInt", 2147483600);
  s.TrunLevelInt = 2000000;
  s.AdsRansu = 5;
  services::GrantAdReward(game.App().Engine());
  EXPECT_EQ(game.Save().ReadInt("StatusInt", 0), 2147483647);
}

TEST(AdsReward, WatchingTheAdAfterADefeatGrantsTheOfferedLevels) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.Wait(0.6f);  // the rewarded ad has loaded
  LoseBattle(game, 7, 4);
  game::SessionState& s = game.State();
  const std::int32_t levels = s.TrunLevelInt;  // 0 damage, 7 turns: 3
  ASSERT_EQ(levels, 3);
  EXPECT_TRUE(game.Shown("AdsBtn"));
  EXPECT_EQ(game.Text("AdsText"), "「Lv.12」\nCMをみて入手");
  const std::int32_t lv = game.Save().ReadInt("Lv", 1);  // with the battle's own level-up
  const std::int32_t points = game.Save().ReadInt("StatusInt", 0);

  ASSERT_TRUE(game.Tap("AdsBtn"));
  ASSERT_TRUE(game.HasScene("HouseAd"));
  EXPECT_FALSE(game.Shown("HouseAdEarned"));
  game.Wait(5.1f);
  // The ad's end says what the offer pays.
  EXPECT_TRUE(game.Shown("HouseAdEarned"));
  EXPECT_EQ(game.Text("HouseAdEarned"), "報酬ゲット！\n+12 Lv");
  game.Press("HouseAdClose");
  game.Frame();
  // So does the battle screen after it, once, for a few seconds.
  EXPECT_TRUE(game.Shown("RewardNoticeTxt"));
  EXPECT_EQ(game.Text("RewardNoticeTxt"), "動画の報酬：+12 Lv");
  game.Wait(3.1f);
  EXPECT_FALSE(game.Shown("RewardNoticeTxt"));
  game.EnterBattle();
  EXPECT_FALSE(game.Shown("RewardNoticeTxt")) << "the next page does not tell again";
  EXPECT_EQ(game.Save().ReadInt("Lv", 1), lv + 12);
  EXPECT_EQ(game.Save().ReadInt("StatusInt", 0), points + 60);
  EXPECT_EQ(s.PageInt, 1);
  EXPECT_EQ(game.TopScene(), "Main");
  EXPECT_FALSE(game.HasScene("HouseAd"));
  EXPECT_EQ(s.Lv, lv + 12) << "the new battle shows the new level";
}

TEST(AdsReward, NothingHappensWithoutAnAdWatchedToTheEnd) {
  struct Case {
    const char* what;
    bool failLoads;
    float waitForLoads;
    float watch;  // < 0: the button finds no ad to show
  };
  for (const Case& c : {Case{"the ad failed to load", true, 1.0f, -1.0f},
                        Case{"the ad has not loaded yet", false, 0.0f, -1.0f},
                        Case{"the ad was closed early", false, 0.6f, 2.0f}}) {
    testsupport::TempDir data;
    StoreGame::Settings settings;
    settings.services.adsFailLoads = c.failLoads;
    StoreGame game(data.Path(), settings);
    game.Wait(c.waitForLoads);
    LoseBattle(game, 7, 4);
    const std::int32_t lv = game.Save().ReadInt("Lv", 1);
    // With no ad ready the offer is dimmed and says it is loading.
    EXPECT_EQ(game.Shown("AdsLoadingTxt"), c.watch < 0.0f) << c.what;
    EXPECT_EQ(game.Tap("AdsBtn"), c.watch >= 0.0f) << c.what;
    EXPECT_EQ(game.HasScene("HouseAd"), c.watch >= 0.0f) << c.what;
    if (c.watch >= 0.0f) {
      game.Wait(c.watch);
      game.Press("HouseAdClose");
    }
    game.Wait(0.2f);
    EXPECT_EQ(game.Save().ReadInt("Lv", 1), lv) << c.what;
    EXPECT_FALSE(game.Shown("RewardNoticeTxt")) << c.what;
    EXPECT_EQ(game.State().PageInt, 9) << c.what;
  }
}

// Each full-screen house ad is one of the maker's games: marked as an ad,
// with the game's name, a line of copy and a play button that opens the
// game's address of this build.
TEST(AdsReward, AHouseAdsPlayButtonOpensItsGame) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.Wait(0.6f);
  LoseBattle(game, 7, 4);
  ASSERT_TRUE(game.Tap("AdsBtn"));
  ASSERT_TRUE(game.HasScene("HouseAd"));
  EXPECT_TRUE(game.Shown("HouseAdMark"));
  EXPECT_EQ(game.Text("HouseAdMark"), "広告");
  int creatives = 0;
  for (const services::Link& link : services::Links) {
    const std::string name(link.handler.substr(0, link.handler.size() - 3));
    platform::GameObject* creative = game.Scenes().Find("HouseAd" + name);
    if (!creative || !creative->IsShown()) continue;
    ++creatives;
    EXPECT_FALSE(game.Text("HouseAd" + name + "Copy").empty()) << name;
    EXPECT_TRUE(game.Tap("HouseAd" + name + "PlayBtn")) << name;
    const auto& opened = game.Layers().RecordedLinks()->Opened();
    ASSERT_EQ(opened.size(), 1u) << name;
    EXPECT_EQ(opened.back(), link.address) << name;
    EXPECT_TRUE(game.HasScene("HouseAd")) << "the ad stays until it is closed";
  }
  EXPECT_EQ(creatives, 1);
}

}  // namespace
