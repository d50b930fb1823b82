#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::ads {

enum class AdPosition { Top, Bottom };

// In density-independent pixels.
struct AdSize {
  int width = 0;
  int height = 0;
};

// What a load asks for; extras are the service's key/value hints, such as
// "collapsible" = "bottom" for a banner that opens large at the bottom.
struct AdRequest {
  std::map<std::string, std::string> extras;
};

struct AdError {
  std::string message;
};

struct Reward {
  std::string type;
  double amount = 0.0;
};

struct InitializationStatus {
  bool ready = false;
};

// A banner on screen. Destroying it takes it away; a destroyed banner ignores loads.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Destroy() = 0;
};

// A loaded full-screen ad between screens.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual bool CanShowAd() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

// A loaded full-screen ad that rewards the player for watching it to the end.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual bool CanShowAd() const = 0;
  // `earned` runs on the main thread once the player has earned the reward.
  virtual void Show(std::function<void(const Reward&)> earned) = 0;
  virtual void Destroy() = 0;
};

// An ads service with the shape of the common mobile ones: set up once,
// banners placed at the top or bottom, and full-screen ads loaded ahead and
// shown later. Loads answer through callbacks that run on the main thread;
// a failed load delivers no ad and an error.
class AdsService {
 public:
  using InterstitialLoaded =
      std::function<void(std::unique_ptr<InterstitialAd>, std::optional<AdError>)>;
  using RewardedLoaded = std::function<void(std::unique_ptr<RewardedAd>, std::optional<AdError>)>;

  virtual ~AdsService() = default;

  virtual void Initialize(std::function<void(const InitializationStatus&)> done) = 0;
  // Physical pixels per density-independent pixel.
  virtual float DeviceScale() const = 0;
  // The banner size for the current orientation at that width.
  virtual AdSize AnchoredAdaptiveBannerSize(int widthDp) const = 0;
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                InterstitialLoaded done) = 0;
  virtual void LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                            RewardedLoaded done) = 0;
};

}  // namespace platform::ads
