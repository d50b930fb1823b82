#include "services/AdMob.h"

#include <optional>

#include "platform/appcheck/AppPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/SafeMath.h"
#include "platform/device/Device.h"
#include "platform/notify/NotificationScheduler.h"
#include "platform/storage/PlainPrefs.h"
#include "session/GameTexts.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace services {
namespace {

// PlainPrefs key: 1 once the reminder has been scheduled on this install.
constexpr const char* PushFKey = "PushF";
constexpr std::int32_t PushFDefault = 0;

platform::ads::AdSize BannerSize(platform::StoreServices& store) {
  const platform::PixelRect safeArea = store.device.SafeArea();
  return store.ads.AnchoredAdaptiveBannerSize(
      BannerWidth(safeArea.width, store.device.ScreenWidth(), store.ads.DeviceScale()));
}

}  // namespace

bool IsJapaneseLanguage(std::string_view language) {
  return language.empty() || language.starts_with("ja");
}

int BannerWidth(int safeAreaWidth, int screenWidth, float deviceScale) {
  const int pixels = safeAreaWidth > 0 ? safeAreaWidth : screenWidth;
  // A device that reports no usable scale is taken at one pixel per dp.
  if (!(deviceScale > 0.0f)) return pixels;
  return platform::FloatToInt(static_cast<float>(pixels) / deviceScale);
}

void AdMob::Start() {
  platform::Engine& engine = GetEngine();
  platform::StoreServices* store = engine.Store();
  if (!store) return;  // an engine without the phone's services
  game::SessionState& s = game::Session();

  s.EigoF = !IsJapaneseLanguage(store->device.SystemLanguage());
  store->device.SetSleepTimeout(platform::SleepTimeout::NeverSleep);

  if (!StartF) {
    StartF = true;
    // The check's answer may come on another thread: it touches nothing of the game.
    platform::AppPlatform& appPlatform = store->appPlatform;
    appPlatform.CheckAndFixDependencies([&appPlatform](platform::DependencyStatus status) {
      if (status == platform::DependencyStatus::Available) (void)appPlatform.DefaultInstance();
    });
    store->ads.Initialize([](const platform::ads::InitializationStatus&) {});

    platform::PlainPrefs& prefs = engine.Prefs();
    if (prefs.ReadInt(PushFKey, PushFDefault) == 0) {
      // Marked first: a reminder that cannot be registered is not tried again.
      prefs.WriteInt(PushFKey, 1);
      prefs.Flush();
      store->notifications.Initialize();
      store->notifications.Register(ReminderDelaySeconds,
                                    texts_.Get(game::TextKeys::ReminderMessage, s.EigoF),
                                    texts_.Get(game::TextKeys::ReminderTitle, s.EigoF));
    }
    // Requested at once, without waiting for the set-up to finish.
    BannerLoad1(engine);
    BannerLoad2(engine);
  }

  if (AdsInt == 0) {
    AdsInt = 1;
    InterLoad1(engine);
    RewardLoading(engine);
  }
}

void AdMob::BannerLoad1(platform::Engine& engine) {
  platform::StoreServices* store = engine.Store();
  if (!store) return;
  const platform::ads::AdSize size = BannerSize(*store);
  if (BannerView1) BannerView1->Destroy();
  BannerView1 = store->ads.CreateBanner(std::string(BannerAdUnitId1), size,
                                        platform::ads::AdPosition::Bottom);
  platform::ads::AdRequest request;
  request.extras["collapsible"] = "bottom";
  BannerView1->LoadAd(request);
}

void AdMob::BannerLoad2(platform::Engine& engine) {
  platform::StoreServices* store = engine.Store();
  if (!store) return;
  const platform::ads::AdSize size = BannerSize(*store);
  if (BannerView2) BannerView2->Destroy();
  BannerView2 =
      store->ads.CreateBanner(std::string(adUnitId2), size, platform::ads::AdPosition::Top);
  BannerView2->LoadAd(platform::ads::AdRequest{});
}

void AdMob::InterLoad1(platform::Engine& engine) {
  platform::StoreServices* store = engine.Store();
  if (!store) return;
  if (Interstitial1) {
    Interstitial1->Destroy();
    Interstitial1.reset();
  }
  // A failed load leaves the field empty; there is no retry.
  store->ads.LoadInterstitial(InterAdUnitId, platform::ads::AdRequest{},
                              [](std::unique_ptr<platform::ads::InterstitialAd> ad,
                                 std::optional<platform::ads::AdError> error) {
                                if (ad && !error) Interstitial1 = std::move(ad);
                              });
}

void AdMob::ShowInterstitial(platform::Engine& engine) {
  platform::ads::InterstitialAd* ad = Interstitial1.get();
  if (!ad || !ad->CanShowAd()) return;
  AdsInt = 0;
  ad->Show();
  InterLoad1(engine);
}

bool AdMob::RewardedReady() { return RewardedAd1 && RewardedAd1->CanShowAd(); }

void AdMob::RewardLoading(platform::Engine& engine) {
  platform::StoreServices* store = engine.Store();
  if (!store) return;
  if (RewardedAd1) {
    RewardedAd1->Destroy();
    RewardedAd1.reset();
  }
  store->ads.LoadRewarded(RewardAdUnitId, platform::ads::AdRequest{},
                          [](std::unique_ptr<platform::ads::RewardedAd> ad,
                             std::optional<platform::ads::AdError> error) {
                            if (ad && !error) RewardedAd1 = std::move(ad);
                          });
}

}  // namespace services
