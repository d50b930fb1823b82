#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdsService.h"
#include "platform/input/TapOverlay.h"
#include "platform/scene/LayoutMath.h"

namespace platform {
class MainThreadQueue;
class SceneManager;
class ScreenExtent;
}  // namespace platform

namespace platform::ads {

// Our own ads service: house ads for the maker's other games, served from
// the game's assets with no network. Loads finish after a short latency
// through the main-thread queue (or fail, when told to, so the game's
// failure paths can be played). A full-screen ad opens the overlay scene
// "HouseAd" over everything; its close control appears after a countdown,
// and a rewarded ad pays only when the countdown has run to the end before
// the player closes it. Banners are kept here for the window back end to
// draw; they span the game's width at the screen's top or bottom edge, in
// the band beyond the game's box where the screen has one (a tall phone),
// over the game's edge where it has none, and take the taps on them. Each
// loaded banner shows one of the creatives in turn, and a tap on it is
// handed to the app with that creative's name.
//
// Handles (banners, loaded ads) only point weakly at the service, so a handle
// kept in a process-wide field outlives the service harmlessly.
class HouseAds final : public AdsService, public TapOverlay {
 public:
  static constexpr const char* OverlayScene = "HouseAd";

  struct Options {
    bool failLoads = false;
    float loadSeconds = 0.5f;          // how long a load takes
    float interstitialSeconds = 3.0f;  // before an interstitial can be closed
    float rewardedSeconds = 5.0f;      // to watch for the reward
    float deviceScale = 2.625f;        // physical pixels per dp of the posed phone
    // What the banners advertise, in turn with every load; names the app knows.
    std::vector<std::string> bannerCreatives;
  };

  enum class RequestKind { Initialize, Banner, Interstitial, Rewarded };
  struct RequestRecord {
    RequestKind kind;
    std::string adUnitId;
    AdRequest request;
  };
  struct BannerState {
    std::string adUnitId;
    AdSize size;
    AdPosition position;
    AdRequest request;
    bool loaded = false;
    std::string creative;  // of the latest load
  };
  // A banner on screen now, where it lies on the reference screen.
  struct ShownBanner {
    std::uint64_t id = 0;
    AdPosition position = AdPosition::Bottom;
    std::string creative;
    ScreenRect rect;
  };
  enum class FullScreenKind { Interstitial, Rewarded };
  struct Showing {
    std::uint64_t id = 0;
    FullScreenKind kind = FullScreenKind::Interstitial;
    float secondsLeft = 0.0f;
    bool watched = false;        // the countdown has run out
    std::uint64_t creative = 0;  // the how-manieth ad shown, to vary the creative
  };

  HouseAds(MainThreadQueue& queue, Options options);
  ~HouseAds() override;
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  // Where full-screen ads open their overlay. Until then none can be shown.
  void Attach(SceneManager& scenes);
  // The screen whose edges the banners keep to; until then, the game's box.
  void PlaceOn(const ScreenExtent& screen);
  void SetFailLoads(bool failLoads);

  void Initialize(std::function<void(const InitializationStatus&)> done) override;
  float DeviceScale() const override;
  AdSize AnchoredAdaptiveBannerSize(int widthDp) const override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;
  void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                        InterstitialLoaded done) override;
  void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                    RewardedLoaded done) override;

  // The banners that exist now; and every request so far.
  std::vector<BannerState> Banners() const;
  // The loaded banners, which are shown unless a full-screen ad covers them.
  std::vector<ShownBanner> ShownBanners() const;
  // Told of a tap on a shown banner, with its creative.
  void SetBannerTapped(std::function<void(const std::string& creative)> tapped);
  std::uint64_t PartAt(float x, float y) const override;
  void TapPart(std::uint64_t part) override;
  const std::vector<RequestRecord>& Requests() const;
  int FullScreenShown() const;

  // The full-screen ad on screen, for its overlay, which counts it down and
  // closes it. Abandon is for an overlay that went away without a close.
  std::optional<Showing> CurrentShowing() const;
  void AdvanceShowing(std::uint64_t id, float deltaTime);
  bool CanClose(std::uint64_t id) const;
  void Close(std::uint64_t id);
  void Abandon(std::uint64_t id);

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace platform::ads
