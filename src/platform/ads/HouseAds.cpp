#include "platform/ads/HouseAds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/ScreenExtent.h"

namespace platform::ads {

// One banner as the service keeps it, shared with its handle.
struct BannerSlot {
  HouseAds::BannerState state;
  bool destroyed = false;
  std::uint64_t loadNumber = 0;  // only the latest load may finish
  std::uint64_t id = 0;          // for the input, which matches press and release
};

// One loaded full-screen ad, shared by its handle and the service.
struct FullScreenState {
  HouseAds::FullScreenKind kind;
  bool shown = false;
  bool destroyed = false;
};

// What the service and its handles share; handles hold it weakly.
struct HouseAds::Core {
  Core(MainThreadQueue& q, Options o) : queue(q), options(o) {}

  struct ActiveShow {
    Showing showing;
    std::function<void(const Reward&)> earned;
    bool overlayOpened = false;
  };

  // A show whose overlay never came (its load was replaced by a scene change
  // in the same step) would otherwise block every later ad.
  void DropLostShow() {
    if (!active || active->overlayOpened || !scenes) return;
    if (!scenes->GetScene(OverlayScene) && !scenes->HasPendingRequests()) active.reset();
  }

  bool CanShow(const FullScreenState& ad) {
    DropLostShow();
    return scenes && !ad.shown && !ad.destroyed && !active;
  }

  void Show(FullScreenState& ad, std::function<void(const Reward&)> earned) {
    if (!CanShow(ad)) return;
    ad.shown = true;
    const bool rewarded = ad.kind == FullScreenKind::Rewarded;
    Showing showing{nextShowId++, ad.kind,
                    rewarded ? options.rewardedSeconds : options.interstitialSeconds, false,
                    shownCount++};
    active = ActiveShow{showing, std::move(earned), false};
    scenes->LoadScene(OverlayScene, LoadMode::Additive);
  }

  ActiveShow* Active(std::uint64_t id) {
    return active && active->showing.id == id ? &*active : nullptr;
  }

  MainThreadQueue& queue;
  Options options;
  SceneManager* scenes = nullptr;
  const ScreenExtent* screen = nullptr;
  std::vector<RequestRecord> requests;
  std::vector<std::shared_ptr<BannerSlot>> banners;
  std::optional<ActiveShow> active;
  std::uint64_t nextShowId = 1;
  std::uint64_t shownCount = 0;
  std::uint64_t nextBannerId = 1;
  std::uint64_t bannerLoads = 0;
  std::function<void(const std::string&)> bannerTapped;
};

namespace {

class HouseBanner final : public BannerView {
 public:
  HouseBanner(std::weak_ptr<HouseAds::Core> core, std::shared_ptr<BannerSlot> slot)
      : core_(std::move(core)), slot_(std::move(slot)) {}
  ~HouseBanner() override { Destroy(); }

  void LoadAd(const AdRequest& request) override {
    auto core = core_.lock();
    if (!core || slot_->destroyed) return;
    core->requests.push_back({HouseAds::RequestKind::Banner, slot_->state.adUnitId, request});
    slot_->state.request = request;
    slot_->state.loaded = false;
    const auto& creatives = core->options.bannerCreatives;
    if (!creatives.empty())
      slot_->state.creative = creatives[core->bannerLoads++ % creatives.size()];
    const std::uint64_t number = ++slot_->loadNumber;
    const bool fills = !core->options.failLoads;
    core->queue.Post(
        [slot = slot_, number, fills] {
          if (!slot->destroyed && slot->loadNumber == number) slot->state.loaded = fills;
        },
        core->options.loadSeconds);
  }

  void Destroy() override {
    if (slot_->destroyed) return;
    slot_->destroyed = true;
    if (auto core = core_.lock()) std::erase(core->banners, slot_);
  }

 private:
  std::weak_ptr<HouseAds::Core> core_;
  std::shared_ptr<BannerSlot> slot_;
};

class HouseInterstitial final : public InterstitialAd {
 public:
  HouseInterstitial(std::weak_ptr<HouseAds::Core> core, std::shared_ptr<FullScreenState> state)
      : core_(std::move(core)), state_(std::move(state)) {}

  bool CanShowAd() const override {
    auto core = core_.lock();
    return core && core->CanShow(*state_);
  }
  void Show() override {
    if (auto core = core_.lock()) core->Show(*state_, {});
  }
  void Destroy() override { state_->destroyed = true; }

 private:
  std::weak_ptr<HouseAds::Core> core_;
  std::shared_ptr<FullScreenState> state_;
};

class HouseRewarded final : public RewardedAd {
 public:
  HouseRewarded(std::weak_ptr<HouseAds::Core> core, std::shared_ptr<FullScreenState> state)
      : core_(std::move(core)), state_(std::move(state)) {}

  bool CanShowAd() const override {
    auto core = core_.lock();
    return core && core->CanShow(*state_);
  }
  void Show(std::function<void(const Reward&)> earned) override {
    if (auto core = core_.lock()) core->Show(*state_, std::move(earned));
  }
  void Destroy() override { state_->destroyed = true; }

 private:
  std::weak_ptr<HouseAds::Core> core_;
  std::shared_ptr<FullScreenState> state_;
};

// Loads one full-screen ad: after the latency, the callback gets a fresh
// handle, or an error when the service was told to fail or has no such unit.
template <class Handle, class Done>
void LoadFullScreen(const std::shared_ptr<HouseAds::Core>& core, HouseAds::RequestKind kind,
                    HouseAds::FullScreenKind screenKind, const std::string& adUnitId,
                    const AdRequest& request, Done done) {
  core->requests.push_back({kind, adUnitId, request});
  if (!done) return;
  std::optional<AdError> error;
  if (adUnitId.empty())
    error = AdError{"no ad unit id"};
  else if (core->options.failLoads)
    error = AdError{"no fill"};
  std::weak_ptr<HouseAds::Core> weak = core;
  core->queue.Post(
      [weak, screenKind, error, done = std::move(done)] {
        if (error || weak.expired()) {
          done(nullptr, error ? error : AdError{"the ads service has gone"});
          return;
        }
        auto state = std::make_shared<FullScreenState>(FullScreenState{screenKind});
        done(std::make_unique<Handle>(weak, std::move(state)), std::nullopt);
      },
      core->options.loadSeconds);
}

}  // namespace

HouseAds::HouseAds(MainThreadQueue& queue, Options options)
    : core_(std::make_shared<Core>(queue, options)) {}

HouseAds::~HouseAds() = default;

void HouseAds::Attach(SceneManager& scenes) { core_->scenes = &scenes; }

void HouseAds::PlaceOn(const ScreenExtent& screen) { core_->screen = &screen; }

void HouseAds::SetFailLoads(bool failLoads) { core_->options.failLoads = failLoads; }

void HouseAds::Initialize(std::function<void(const InitializationStatus&)> done) {
  core_->requests.push_back({RequestKind::Initialize, "", {}});
  if (done) core_->queue.Post([done = std::move(done)] { done(InitializationStatus{true}); });
}

float HouseAds::DeviceScale() const { return core_->options.deviceScale; }

AdSize HouseAds::AnchoredAdaptiveBannerSize(int widthDp) const {
  // Our banners keep a phone banner's proportions: 15 % of the width, from
  // 50 to 90 dp high.
  if (widthDp <= 0) return {0, 0};
  return {widthDp, std::clamp(static_cast<int>(std::lround(widthDp * 0.15)), 50, 90)};
}

std::unique_ptr<BannerView> HouseAds::CreateBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) {
  auto slot = std::make_shared<BannerSlot>();
  slot->state = {adUnitId, size, position, {}, false, {}};
  slot->id = core_->nextBannerId++;
  core_->banners.push_back(slot);
  return std::make_unique<HouseBanner>(core_, std::move(slot));
}

void HouseAds::LoadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                InterstitialLoaded done) {
  LoadFullScreen<HouseInterstitial>(core_, RequestKind::Interstitial, FullScreenKind::Interstitial,
                                    adUnitId, request, std::move(done));
}

void HouseAds::LoadRewarded(const std::string& adUnitId, const AdRequest& request,
                            RewardedLoaded done) {
  LoadFullScreen<HouseRewarded>(core_, RequestKind::Rewarded, FullScreenKind::Rewarded, adUnitId,
                                request, std::move(done));
}

std::vector<HouseAds::BannerState> HouseAds::Banners() const {
  std::vector<BannerState> banners;
  for (const auto& slot : core_->banners) banners.push_back(slot->state);
  return banners;
}

std::vector<HouseAds::ShownBanner> HouseAds::ShownBanners() const {
  std::vector<ShownBanner> shown;
  if (core_->active) return shown;
  // Anchored to the screen's edges as a phone's banners are: in the bands
  // beyond the game's box where the screen has them.
  const ScreenRect screen = core_->screen ? core_->screen->Area() : ReferenceScreen;
  for (const auto& slot : core_->banners) {
    const BannerState& banner = slot->state;
    if (!banner.loaded || banner.size.width <= 0 || banner.size.height <= 0) continue;
    // The banner keeps its own proportions across the game's width.
    const float width = Layout::ReferenceWidth;
    const float height =
        width * static_cast<float>(banner.size.height) / static_cast<float>(banner.size.width);
    const float y =
        banner.position == AdPosition::Top ? screen.y : screen.y + screen.height - height;
    shown.push_back({slot->id, banner.position, banner.creative, {0.0f, y, width, height}});
  }
  return shown;
}

void HouseAds::SetBannerTapped(std::function<void(const std::string& creative)> tapped) {
  core_->bannerTapped = std::move(tapped);
}

// The banner added last lies on top where two meet.
std::uint64_t HouseAds::PartAt(float x, float y) const {
  const std::vector<ShownBanner> shown = ShownBanners();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    if (it->rect.Contains(x, y)) return it->id;
  return None;
}

void HouseAds::TapPart(std::uint64_t part) {
  for (const ShownBanner& banner : ShownBanners())
    if (banner.id == part) {
      LogInfo("house ads: banner tapped (" + banner.creative + ")");
      if (core_->bannerTapped) core_->bannerTapped(banner.creative);
      return;
    }
}

const std::vector<HouseAds::RequestRecord>& HouseAds::Requests() const { return core_->requests; }

int HouseAds::FullScreenShown() const { return static_cast<int>(core_->shownCount); }

std::optional<HouseAds::Showing> HouseAds::CurrentShowing() const {
  if (!core_->active) return std::nullopt;
  return core_->active->showing;
}

void HouseAds::AdvanceShowing(std::uint64_t id, float deltaTime) {
  Core::ActiveShow* active = core_->Active(id);
  if (!active) return;
  active->overlayOpened = true;
  Showing& s = active->showing;
  if (std::isfinite(deltaTime) && deltaTime > 0.0f) s.secondsLeft -= deltaTime;
  if (s.secondsLeft <= 0.0f) {
    s.secondsLeft = 0.0f;
    s.watched = true;
  }
}

bool HouseAds::CanClose(std::uint64_t id) const {
  Core::ActiveShow* active = core_->Active(id);
  if (!active) return false;
  // A rewarded ad may be left at any time, at the price of its reward.
  return active->showing.kind == FullScreenKind::Rewarded || active->showing.watched;
}

void HouseAds::Close(std::uint64_t id) {
  if (!CanClose(id)) return;
  Core::ActiveShow finished = std::move(*core_->active);
  core_->active.reset();
  if (core_->scenes) core_->scenes->UnloadScene(OverlayScene);
  if (finished.showing.kind == FullScreenKind::Rewarded && finished.showing.watched &&
      finished.earned) {
    // Delivered like every service callback: on the main thread, next frame.
    core_->queue.Post([earned = std::move(finished.earned)] { earned(Reward{"reward", 1.0}); });
  } else if (finished.showing.kind == FullScreenKind::Rewarded) {
    LogInfo("house ads: rewarded ad closed before its end, no reward");
  }
}

void HouseAds::Abandon(std::uint64_t id) {
  if (core_->Active(id)) core_->active.reset();
}

}  // namespace platform::ads
