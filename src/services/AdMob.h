#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/AdsService.h"
#include "platform/scene/Component.h"
#include "services/BuildConfig.h"
#include "session/ProcessRecords.h"

namespace platform {
class Engine;
}
namespace game {
struct GameTexts;
}

namespace services {

// The ads controller of the start scene. Every start-up sets the English
// flag from the device language and keeps the screen awake; the first one
// of the process also sets up the store services (the app-platform check,
// the ads service, the once-per-install reminder and both banners); and a
// start-up after the full-screen ads have been used requests new ones. All
// ad state is process-wide, in the static fields below, so it survives
// every scene load (kept with the process's records); the component itself
// keeps nothing.
class AdMob final : public platform::Component {
 public:
  explicit AdMob(const game::GameTexts& texts) : texts_(texts) {}

  void Start() override;

  // The loads act through the engine they are given, since ours has no
  // global to reach for. Each replaces what its field held.
  static void BannerLoad1(platform::Engine& engine);
  static void BannerLoad2(platform::Engine& engine);
  static void InterLoad1(platform::Engine& engine);
  static void RewardLoading(platform::Engine& engine);
  // Shows the interstitial if one is ready and asks for the next at once,
  // as the big services' apps do, so that a later battle end has one.
  static void ShowInterstitial(platform::Engine& engine);
  // Whether the rewarded ad can be shown now (loaded, and no other ad up).
  static bool RewardedReady();

  static inline std::unique_ptr<platform::ads::BannerView>& BannerView1 =
      game::Records().adMob.BannerView1;
  static inline std::unique_ptr<platform::ads::BannerView>& BannerView2 =
      game::Records().adMob.BannerView2;
  static inline std::unique_ptr<platform::ads::InterstitialAd>& Interstitial1 =
      game::Records().adMob.Interstitial1;
  static inline std::unique_ptr<platform::ads::RewardedAd>& RewardedAd1 =
      game::Records().adMob.RewardedAd1;
  // 0: both full-screen ads are to be requested at the next start-up.
  static inline std::int32_t& AdsInt = game::Records().adMob.AdsInt;
  static inline bool& StartF = game::Records().adMob.StartF;
  // The levels the last reward paid, for the battle screen after it to say
  // so once; 0 when there is nothing to tell.
  static inline std::int32_t& EarnedLevels = game::Records().adMob.EarnedLevels;

  static constexpr std::string_view BannerAdUnitId1 = config::BannerBottomAdUnit;
  static constexpr std::string_view adUnitId2 = config::BannerTopAdUnit;
  static inline const std::string InterAdUnitId{config::InterstitialAdUnit};
  static inline const std::string RewardAdUnitId{config::RewardedAdUnit};

  // The reminder comes a day after the first launch.
  static constexpr std::int64_t ReminderDelaySeconds = 86400;

 private:
  const game::GameTexts& texts_;
};

// Whether a system language code means Japanese. A desktop that names no
// language (the "C" locale) plays in the game's own language, Japanese.
bool IsJapaneseLanguage(std::string_view language);

// The banner width in density-independent pixels for a screen: the safe
// area's width (or the screen's, when the safe area has none) divided by
// the device scale, cut to a whole number.
int BannerWidth(int safeAreaWidth, int screenWidth, float deviceScale);

}  // namespace services
