// The ads controller's start-ups: the language, the one-time set-up of the
// store services with the once-per-install reminder, and which ads each
// start-up requests.
#include "services/AdMob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/device/Device.h"
#include "session/GameTexts.h"
#include "support/StoreHarness.h"

namespace {

using Kind = platform::ads::HouseAds::RequestKind;
using services::AdMob;
using testsupport::StoreGame;

std::vector<Kind> RequestKinds(StoreGame& game, std::size_t from = 0) {
  std::vector<Kind> kinds;
  const auto& requests = game.Layers().Ads().Requests();
  for (std::size_t i = from; i < requests.size(); ++i) kinds.push_back(requests[i].kind);
  return kinds;
}

TEST(AdMob, FirstLaunchSetsEverythingUpAndTheReminderComesOncePerInstall) {
  testsupport::TempDir data;
  {
    StoreGame game(data.Path());
    EXPECT_FALSE(game.State().EigoF);
    EXPECT_EQ(game.Layers().Device().GetSleepTimeout(), platform::SleepTimeout::NeverSleep);
    EXPECT_TRUE(AdMob::StartF);
    EXPECT_EQ(AdMob::AdsInt, 1);
    EXPECT_EQ(game.Layers().AppPlatform().Checks(), 1);

    EXPECT_EQ(game.App().Prefs().ReadInt("PushF", 0), 1);
    const auto& reminders = game.Layers().RecordedReminders()->Registered();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].delaySeconds, 86400);
    EXPECT_EQ(reminders[0].message, "強敵すぎる美少女、最後まで攻略できましたか？");
    EXPECT_EQ(reminders[0].title, "ソルメアRPG");

    // Everything is asked for at once, without waiting for the set-up.
    EXPECT_EQ(RequestKinds(game), (std::vector<Kind>{Kind::Initialize, Kind::Banner, Kind::Banner,
                                                     Kind::Interstitial, Kind::Rewarded}));
    const auto& requests = game.Layers().Ads().Requests();
    EXPECT_EQ(requests[1].adUnitId, AdMob::BannerAdUnitId1);
    EXPECT_EQ(requests[1].request.extras,
              (std::map<std::string, std::string>{{"collapsible", "bottom"}}));
    EXPECT_EQ(requests[2].adUnitId, AdMob::adUnitId2);
    EXPECT_TRUE(requests[2].request.extras.empty());
    EXPECT_EQ(requests[3].adUnitId, AdMob::InterAdUnitId);
    EXPECT_EQ(requests[4].adUnitId, AdMob::RewardAdUnitId);

    EXPECT_FALSE(AdMob::Interstitial1) << "loads answer later";
    game.Wait(0.6f);
    EXPECT_TRUE(AdMob::Interstitial1);
    EXPECT_TRUE(AdMob::RewardedAd1);
    const auto banners = game.Layers().Ads().Banners();
    ASSERT_EQ(banners.size(), 2u);
    for (const auto& banner : banners) {
      EXPECT_TRUE(banner.loaded);
      EXPECT_EQ(banner.size.width, 411) << "1080 pixels at scale 2.625";
    }
    EXPECT_EQ(banners[0].position, platform::ads::AdPosition::Bottom);
    EXPECT_EQ(banners[1].position, platform::ads::AdPosition::Top);
  }
  // The next launch of the same install: a new process, no second reminder.
  StoreGame again(data.Path());
  EXPECT_TRUE(again.Layers().RecordedReminders()->Registered().empty());
  EXPECT_EQ(again.Layers().RecordedReminders()->Initialized(), 0);
  EXPECT_EQ(again.App().Prefs().ReadInt("PushF", 0), 1);
  EXPECT_EQ(RequestKinds(again).size(), 5u) << "ads are set up in every process";
}

TEST(AdMob, EnglishUnlessTheDeviceSpeaksJapaneseAtEveryStartUp) {
  struct Case {
    const char* locale;
    bool english;
  };
  for (const Case& c : {Case{"ja_JP.UTF-8", false}, Case{"en_US.UTF-8", true}, Case{"fr_FR", true},
                        Case{"zh_CN", true}, Case{"C", false}}) {
    testsupport::TempDir data;
    StoreGame::Settings settings;
    settings.services.language = c.locale;
    StoreGame game(data.Path(), settings);
    EXPECT_EQ(game.State().EigoF, c.english) << c.locale;
    game.State().EigoF = !c.english;
    game.Load("AdMob");
    EXPECT_EQ(game.State().EigoF, c.english) << c.locale << ", second start-up";
  }
}

TEST(AdMob, LaterStartUpsRequestOnlyWhatAdsIntSays) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.Wait(0.6f);
  const std::size_t first = game.Layers().Ads().Requests().size();

  game.Load("AdMob");
  EXPECT_TRUE(RequestKinds(game, first).empty()) << "AdsInt 1: nothing";

  AdMob::AdsInt = 0;
  game.Load("AdMob");
  EXPECT_EQ(RequestKinds(game, first), (std::vector<Kind>{Kind::Interstitial, Kind::Rewarded}));
  EXPECT_EQ(AdMob::AdsInt, 1);
  EXPECT_FALSE(AdMob::Interstitial1) << "the old ad is discarded before the new one loads";
  game.Wait(0.6f);
  EXPECT_TRUE(AdMob::Interstitial1);
  EXPECT_EQ(game.Layers().Ads().Banners().size(), 2u);
  EXPECT_EQ(game.Layers().AppPlatform().Checks(), 1);
}

TEST(AdMob, FailedLoadsLeaveTheAdFieldsEmpty) {
  testsupport::TempDir data;
  StoreGame::Settings settings;
  settings.services.adsFailLoads = true;
  StoreGame game(data.Path(), settings);
  game.Wait(1.0f);
  EXPECT_FALSE(AdMob::Interstitial1);
  EXPECT_FALSE(AdMob::RewardedAd1);
  for (const auto& banner : game.Layers().Ads().Banners()) EXPECT_FALSE(banner.loaded);
  EXPECT_EQ(game.Layers().Ads().Requests().size(), 5u) << "no retry";
}

TEST(AdMob, BannerWidthInDensityIndependentPixels) {
  struct Case {
    int safeArea;
    int screen;
    float scale;
    int width;
  };
  for (const Case& c :
       {Case{1080, 1080, 2.625f, 411}, Case{0, 720, 2.0f, 360}, Case{1000, 1080, 3.0f, 333},
        Case{-1, 640, 2.0f, 320}, Case{1080, 1080, 0.0f, 1080}, Case{1080, 1080, NAN, 1080}})
    EXPECT_EQ(services::BannerWidth(c.safeArea, c.screen, c.scale), c.width)
        << c.safeArea << " " << c.screen << " " << c.scale;

  // Without a safe area the bottom banner is as wide as the screen.
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.Layers().Device().Change().safeArea = platform::PixelRect{};
  game.Layers().Device().Change().screenWidth = 720;
  AdMob::BannerLoad1(game.App().Engine());
  const auto banners = game.Layers().Ads().Banners();
  ASSERT_EQ(banners.size(), 2u) << "the old bottom banner is destroyed";
  EXPECT_EQ(banners.back().size.width, 274);
  EXPECT_EQ(banners.back().position, platform::ads::AdPosition::Bottom);
}

}  // namespace
