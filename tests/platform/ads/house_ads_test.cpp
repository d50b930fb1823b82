// Our house-ads service: loads that answer later on the main thread or
// fail, banners that replace each other, and full-screen ads whose overlay
// counts down, closes, and pays a reward only when watched to the end.
#include "platform/ads/HouseAds.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/HouseAdOverlay.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LayoutMath.h"
#include "platform/scene/ScreenExtent.h"
#include "platform/ui/Button.h"
#include "support/EngineHarness.h"

namespace {

using platform::ads::AdError;
using platform::ads::AdPosition;
using platform::ads::AdRequest;
using platform::ads::HouseAds;
using platform::ads::InterstitialAd;
using platform::ads::RewardedAd;

constexpr float Frame = 1.0f / 60.0f;

constexpr const char* OverlayData = R"({
  "objects": [
    {"name": "Creatives", "children": [
      {"name": "AdA", "active": false, "box": [90, 330, 900, 1320], "children": [
        {"name": "PlayA", "box": [200, 1170, 500, 120], "button": {"show": ["Played"]}}]},
      {"name": "AdB", "active": false, "box": [90, 330, 900, 1320], "children": [
        {"name": "PlayB", "box": [200, 1170, 500, 120], "button": {"show": ["Played"]}}]}
    ]},
    {"name": "Played", "active": false},
    {"name": "Countdown", "label": {"text": ""}},
    {"name": "Earned", "active": false},
    {"name": "Close", "active": false, "box": [860, 170, 170, 150], "button": {"handler": "HouseAdClose"}},
    {"name": "TapGuard", "active": false, "box": [0, 0, 1080, 1920], "button": {}},
    {"name": "Controller", "components": [{"type": "HouseAdOverlay", "fields": {
      "Creatives": ["AdA", "AdB"], "Countdown": "Countdown", "CloseButton": "Close",
      "EarnedMark": "Earned", "TapGuard": "TapGuard", "TapGuardSeconds": 0.8}}]}
  ]
})";

constexpr const char* GameData = R"({"objects": [{"name": "GameScreen"}]})";

class HouseAdsTest : public ::testing::Test {
 protected:
  explicit HouseAdsTest(HouseAds::Options options = Options())
      : ads(std::make_unique<HouseAds>(queue, options)) {
    platform::ads::RegisterHouseAdComponents(harness.Registry(), *ads);
    harness.Library().Add(HouseAds::OverlayScene, OverlayData);
    harness.AddAndLoad("Game", GameData);
    ads->Attach(harness.Scenes());
  }

  static HouseAds::Options Options() {
    HouseAds::Options options;
    options.loadSeconds = 0.5f;
    options.interstitialSeconds = 3.0f;
    options.rewardedSeconds = 5.0f;
    return options;
  }

  // One frame as the engine runs it: service callbacks first, then the scenes.
  void Tick() {
    queue.Drain(Frame);
    harness.Tick(Frame);
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += Frame) Tick();
  }
  bool OverlayOpen() { return harness.Scenes().GetScene(HouseAds::OverlayScene) != nullptr; }
  bool Shown(const char* name) {
    platform::GameObject* object = harness.Scenes().Find(name);
    return object && object->IsShown();
  }
  void Tap(float x, float y) {
    harness.Engine().Input().PointerDown(x, y);
    harness.Engine().Input().PointerUp(x, y);
  }
  void PressClose() {
    harness.Scenes().FindHandler("HouseAdClose")();
    Tick();
  }

  std::unique_ptr<InterstitialAd> LoadInterstitial() {
    std::unique_ptr<InterstitialAd> loaded;
    ads->LoadInterstitial(
        "unit", {}, [&](std::unique_ptr<InterstitialAd> ad, auto) { loaded = std::move(ad); });
    Run(0.6f);
    return loaded;
  }
  std::unique_ptr<RewardedAd> LoadRewarded() {
    std::unique_ptr<RewardedAd> loaded;
    ads->LoadRewarded("unit", {},
                      [&](std::unique_ptr<RewardedAd> ad, auto) { loaded = std::move(ad); });
    Run(0.6f);
    return loaded;
  }

  platform::MainThreadQueue queue;
  testsupport::EngineHarness harness;
  std::unique_ptr<HouseAds> ads;
};

TEST_F(HouseAdsTest, LoadsAnswerAfterTheirLatencyOnTheMainThread) {
  int answers = 0;
  std::unique_ptr<InterstitialAd> loaded;
  std::optional<AdError> error;
  ads->LoadInterstitial("unit", {}, [&](std::unique_ptr<InterstitialAd> ad, auto e) {
    ++answers;
    loaded = std::move(ad);
    error = e;
  });
  Run(0.4f);
  EXPECT_EQ(answers, 0) << "a load is not ready at once";
  Run(0.2f);
  ASSERT_EQ(answers, 1);
  EXPECT_FALSE(error);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->CanShowAd());
}

TEST_F(HouseAdsTest, FailingLoadsDeliverAnErrorAndNoAd) {
  ads->SetFailLoads(true);
  struct Answer {
    bool gotAd = true;
    std::optional<AdError> error;
  } interstitial, rewarded, noUnit;
  ads->LoadInterstitial("unit", {}, [&](std::unique_ptr<InterstitialAd> ad, auto e) {
    interstitial = {ad != nullptr, e};
  });
  ads->LoadRewarded("unit", {}, [&](std::unique_ptr<RewardedAd> ad, auto e) {
    rewarded = {ad != nullptr, e};
  });
  ads->SetFailLoads(false);
  ads->LoadRewarded("", {}, [&](std::unique_ptr<RewardedAd> ad, auto e) {
    noUnit = {ad != nullptr, e};
  });
  Run(0.6f);
  for (const Answer* answer : {&interstitial, &rewarded, &noUnit}) {
    EXPECT_FALSE(answer->gotAd);
    EXPECT_TRUE(answer->error);
  }
}

TEST_F(HouseAdsTest, BannersLoadLaterAndGoWhenDestroyed) {
  auto bottom = ads->CreateBanner("bottom-unit", {411, 62}, AdPosition::Bottom);
  AdRequest collapsible;
  collapsible.extras["collapsible"] = "bottom";
  bottom->LoadAd(collapsible);
  ASSERT_EQ(ads->Banners().size(), 1u);
  EXPECT_FALSE(ads->Banners()[0].loaded);
  Run(0.6f);
  HouseAds::BannerState state = ads->Banners()[0];
  EXPECT_TRUE(state.loaded);
  EXPECT_EQ(state.adUnitId, "bottom-unit");
  EXPECT_EQ(state.position, AdPosition::Bottom);
  EXPECT_EQ(state.size.width, 411);
  EXPECT_EQ(state.request.extras.at("collapsible"), "bottom");

  // A load answered after its banner is destroyed changes nothing.
  bottom->LoadAd({});
  bottom->Destroy();
  Run(0.6f);
  EXPECT_TRUE(ads->Banners().empty());
  bottom->LoadAd({});
  EXPECT_TRUE(ads->Banners().empty());

  ads->SetFailLoads(true);
  auto top = ads->CreateBanner("top-unit", {411, 62}, AdPosition::Top);
  top->LoadAd({});
  Run(0.6f);
  ASSERT_EQ(ads->Banners().size(), 1u);
  EXPECT_FALSE(ads->Banners()[0].loaded);
  top.reset();  // a handle that goes takes its banner with it
  EXPECT_TRUE(ads->Banners().empty());
}

TEST_F(HouseAdsTest, BannerHeightKeepsPhoneProportions) {
  struct Case {
    int width;
    int height;
  };
  for (const Case& c : {Case{411, 62}, Case{200, 50}, Case{1000, 90}, Case{0, 0}, Case{-5, 0}})
    EXPECT_EQ(ads->AnchoredAdaptiveBannerSize(c.width).height, c.height) << c.width;
}

// Banners that advertise three creatives in turn, over a game screen whose
// button covers the whole screen, with the engine's input taking the taps.
class HouseAdBannersTest : public HouseAdsTest {
 protected:
  HouseAdBannersTest() : HouseAdsTest(WithCreatives()) {
    harness.Registry().Register<Presses>("Presses");
    harness.AddAndLoad("Under", UnderData);
    harness.Engine().Input().AddOverlay(*ads);
    ads->SetBannerTapped([this](const std::string& creative) { tapped.push_back(creative); });
  }
  static HouseAds::Options WithCreatives() {
    HouseAds::Options options = Options();
    options.bannerCreatives = {"A", "B", "C"};
    return options;
  }
  void TapAt(float x, float y) {
    harness.Engine().Input().PointerDown(x, y);
    harness.Engine().Input().PointerUp(x, y);
  }
  int UnderPresses() {
    return harness.Scenes().GetScene("Under")->Find("Whole")->GetComponent<Presses>()->count;
  }

  class Presses : public platform::Component {
   public:
    void Describe(platform::FieldBinder& b) override {
      b.Handler("Under", [this] { ++count; });
    }
    int count = 0;
  };
  static constexpr const char* UnderData = R"({"objects": [
    {"name": "Whole", "box": [0, 0, 1080, 1920], "color": "#303030",
     "button": {"handler": "Under"}, "components": [{"type": "Presses"}]}]})";

  std::vector<std::string> tapped;
};

TEST_F(HouseAdBannersTest, ShownBannersSpanTheWidthAndTakeTheTapsOnThem) {
  auto bottom = ads->CreateBanner("bottom-unit", {411, 62}, AdPosition::Bottom);
  auto top = ads->CreateBanner("top-unit", {411, 62}, AdPosition::Top);
  bottom->LoadAd({});
  top->LoadAd({});
  TapAt(540, 1900);
  EXPECT_EQ(UnderPresses(), 1) << "a banner still loading is not there";
  Run(0.6f);

  const auto shown = ads->ShownBanners();
  ASSERT_EQ(shown.size(), 2u);
  const float height = 1080.0f * 62.0f / 411.0f;
  EXPECT_EQ(shown[0].creative, "A");
  EXPECT_EQ(shown[0].rect, (platform::ScreenRect{0.0f, 1920.0f - height, 1080.0f, height}));
  EXPECT_EQ(shown[1].creative, "B");
  EXPECT_EQ(shown[1].rect, (platform::ScreenRect{0.0f, 0.0f, 1080.0f, height}));

  TapAt(540, 1900);
  TapAt(20, 5);
  TapAt(540, 960);
  EXPECT_EQ(tapped, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(UnderPresses(), 2) << "only the tap between the banners reaches the screen";

  // A new load shows the next creative; the turn goes round.
  bottom->LoadAd({});
  top->LoadAd({});
  Run(0.6f);
  tapped.clear();
  TapAt(540, 1900);
  TapAt(540, 5);
  EXPECT_EQ(tapped, (std::vector<std::string>{"C", "A"}));
}

TEST_F(HouseAdBannersTest, ATallScreensBannersSitInItsBandsBeyondTheGame) {
  platform::ScreenExtent screen;
  ads->PlaceOn(screen);
  auto bottom = ads->CreateBanner("bottom-unit", {390, 59}, AdPosition::Bottom);
  auto top = ads->CreateBanner("top-unit", {390, 59}, AdPosition::Top);
  bottom->LoadAd({});
  top->LoadAd({});
  Run(0.6f);
  const float height = 1080.0f * 59.0f / 390.0f;
  struct Case {
    const char* screen;
    platform::ScreenRect area;
    float topY, bottomY;
  };
  for (const Case& c : {
           // 390 x 844 CSS pixels: 208 reference pixels above the game, 209 below.
           Case{"a tall phone", {0.0f, -208.0f, 1080.0f, 2337.0f}, -208.0f, 2129.0f - height},
           Case{"the game's shape", platform::ReferenceScreen, 0.0f, 1920.0f - height},
           // Bands at the sides: the banners stay over the game's width.
           Case{"a wide window", {-300.0f, 0.0f, 1680.0f, 1920.0f}, 0.0f, 1920.0f - height},
       }) {
    SCOPED_TRACE(c.screen);
    screen.Set(c.area);
    const auto shown = ads->ShownBanners();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rect, (platform::ScreenRect{0.0f, c.bottomY, 1080.0f, height}));
    EXPECT_EQ(shown[1].rect, (platform::ScreenRect{0.0f, c.topY, 1080.0f, height}));
  }

  // In the bands the banners take the taps; the game's edges are the game's.
  screen.Set({0.0f, -208.0f, 1080.0f, 2337.0f});
  tapped.clear();
  TapAt(540, -150);
  TapAt(540, 2100);
  TapAt(540, 5);
  TapAt(540, 1915);
  EXPECT_EQ(tapped, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(UnderPresses(), 2);
}

TEST_F(HouseAdBannersTest, AFullScreenAdCoversTheBanners) {
  auto bottom = ads->CreateBanner("bottom-unit", {411, 62}, AdPosition::Bottom);
  bottom->LoadAd({});
  auto ad = LoadInterstitial();
  ASSERT_TRUE(ad);
  ad->Show();
  Tick();
  EXPECT_TRUE(ads->ShownBanners().empty());
  TapAt(540, 1900);
  EXPECT_TRUE(tapped.empty());
  Run(3.1f);
  PressClose();
  ASSERT_EQ(ads->ShownBanners().size(), 1u);
  TapAt(540, 1900);
  EXPECT_EQ(tapped, (std::vector<std::string>{"A"}));
}

TEST_F(HouseAdsTest, InterstitialClosesOnlyAfterItsCountdownAndOnlyShowsOnce) {
  auto ad = LoadInterstitial();
  ASSERT_TRUE(ad);
  ad->Show();
  EXPECT_FALSE(ad->CanShowAd()) << "a shown ad is used up";
  Tick();
  ASSERT_TRUE(OverlayOpen());
  EXPECT_NE(Shown("AdA"), Shown("AdB")) << "one creative per ad";
  EXPECT_FALSE(Shown("Close"));
  PressClose();
  EXPECT_TRUE(OverlayOpen()) << "the close control is not there yet";

  Run(3.1f);
  EXPECT_TRUE(Shown("Close"));
  EXPECT_FALSE(Shown("Earned"));
  PressClose();
  EXPECT_FALSE(OverlayOpen());
  EXPECT_FALSE(ads->CurrentShowing());
  ad->Show();
  Tick();
  EXPECT_FALSE(OverlayOpen());
  EXPECT_EQ(ads->FullScreenShown(), 1);
}

TEST_F(HouseAdsTest, TheAdTakesNoTapForItsFirstMomentAndKeepsItsButtonsClearOfTheOpener) {
  // The press that opened the ad: a wide control across the play button's place.
  const platform::ScreenRect opener{0.0f, 1290.0f, 1080.0f, 460.0f};
  harness.Engine().Input().NotePressed(opener);
  auto ad = LoadInterstitial();
  ASSERT_TRUE(ad);
  ad->Show();
  Tick();
  const char* play = Shown("PlayA") ? "PlayA" : "PlayB";
  const platform::ScreenRect placed = platform::ScreenRectOf(*harness.Scenes().Find(play));
  EXPECT_LE(placed.y + placed.height, opener.y) << "moved to just above the opener";
  EXPECT_EQ(placed.height, 120.0f);
  const float x = placed.x + placed.width / 2, y = placed.y + placed.height / 2;

  Run(0.7f);  // 43 steps of game time: still guarded
  Tap(x, y);
  Tick();
  EXPECT_FALSE(Shown("Played")) << "a tap in the first 0.8 s opens nothing";
  Run(0.1f);
  Tap(x, y);
  Tick();
  EXPECT_TRUE(Shown("Played"));
  // The overlay goes before the service does, as in the app.
  harness.Scenes().LoadScene("Game");
  Tick();
}

TEST_F(HouseAdsTest, RewardComesOnlyAfterWatchingToTheEnd) {
  struct Case {
    const char* what;
    float watched;
    int rewards;
  };
  for (const Case& c : {Case{"closed early", 2.0f, 0}, Case{"watched to the end", 5.1f, 1}}) {
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad) << c.what;
    int rewards = 0;
    ad->Show([&](const platform::ads::Reward&) { ++rewards; });
    Tick();
    EXPECT_TRUE(Shown("Close")) << "a rewarded ad may be left at any time";
    Run(c.watched);
    EXPECT_EQ(Shown("Earned"), c.rewards == 1) << c.what;
    PressClose();
    EXPECT_FALSE(OverlayOpen()) << c.what;
    Run(0.1f);
    EXPECT_EQ(rewards, c.rewards) << c.what;
  }
}

TEST_F(HouseAdsTest, SceneChangeThatTakesTheOverlayAwayPaysNothing) {
  auto ad = LoadRewarded();
  ASSERT_TRUE(ad);
  int rewards = 0;
  ad->Show([&](const platform::ads::Reward&) { ++rewards; });
  Run(5.1f);
  harness.Scenes().LoadScene("Game");
  Run(0.2f);
  EXPECT_FALSE(OverlayOpen());
  EXPECT_FALSE(ads->CurrentShowing());
  EXPECT_EQ(rewards, 0);

  // An ad whose overlay load was replaced in the same step does not block the next.
  auto lost = LoadInterstitial();
  lost->Show();
  harness.Scenes().LoadScene("Game");
  Run(0.2f);
  auto next = LoadInterstitial();
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->CanShowAd());
}

TEST_F(HouseAdsTest, HandlesOutliveTheServiceHarmlessly) {
  auto ad = LoadRewarded();
  auto banner = ads->CreateBanner("unit", {320, 50}, AdPosition::Top);
  ads.reset();
  ASSERT_TRUE(ad);
  EXPECT_FALSE(ad->CanShowAd());
  ad->Show([](const platform::ads::Reward&) { FAIL() << "no service, no reward"; });
  banner->LoadAd({});
  banner->Destroy();
  Run(0.6f);
}

}  // namespace
