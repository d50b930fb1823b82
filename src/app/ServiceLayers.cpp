#include "app/ServiceLayers.h"

#include "app/WindowBackEnd.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/input/UserInput.h"
#include "platform/notify/DesktopNotifications.h"
#include "platform/notify/PageNotifications.h"
#include "platform/review/ReviewDialog.h"
#include "services/HouseAdGames.h"
#include "services/Links.h"

namespace app {
namespace {

platform::HeadlessDevice::Settings DeviceSettings(const ServiceOptions& options) {
  platform::HeadlessDevice::Settings settings;
  settings.language = options.language;
  return settings;
}

platform::ads::HouseAds::Options AdsOptions(const ServiceOptions& options) {
  platform::ads::HouseAds::Options ads;
  ads.failLoads = options.adsFailLoads;
  if (options.deviceScale > 0.0f) ads.deviceScale = options.deviceScale;
  for (const services::HouseAdGame& game : services::HouseAdGames)
    ads.bannerCreatives.emplace_back(game.link);
  return ads;
}

platform::review::InGameReview::Options ReviewOptions(const ServiceOptions& options) {
  platform::review::InGameReview::Options review;
  review.failRequests = options.reviewFails;
  return review;
}

platform::DesktopNotifications::Programs ReminderPrograms(const ServiceOptions& options) {
  platform::DesktopNotifications::Programs programs;
  if (!options.programSearchPath.empty()) programs.searchPath = options.programSearchPath;
  return programs;
}

template <class Recorded, class Base>
std::unique_ptr<Base> Recorder(Recorded*& recorded) {
  auto made = std::make_unique<Recorded>();
  recorded = made.get();
  return made;
}

// The desktop's timer, a page's none, else recorded.
std::unique_ptr<platform::NotificationScheduler> RemindersFor(
    const ServiceOptions& options, platform::RecordedNotifications*& recorded) {
  if (options.desktop)
    return std::make_unique<platform::DesktopNotifications>(ReminderPrograms(options));
  if (options.browser) return std::make_unique<platform::PageNotifications>();
  return Recorder<platform::RecordedNotifications, platform::NotificationScheduler>(recorded);
}

std::unique_ptr<platform::LinkLauncher> LinkLauncherFor(const ServiceOptions& options,
                                                        platform::RecordedLinkLauncher*& recorded) {
  if (options.desktop) return std::make_unique<platform::DesktopLinkLauncher>();
  if (options.browser)
    if (auto launcher = PageLinkLauncher()) return launcher;
  return Recorder<platform::RecordedLinkLauncher, platform::LinkLauncher>(recorded);
}

}  // namespace

ServiceLayers::ServiceLayers(const ServiceOptions& options, platform::ComponentRegistry& registry)
    : device_(DeviceSettings(options)),
      ads_(queue_, AdsOptions(options)),
      review_(queue_, ReviewOptions(options)),
      reminders_(RemindersFor(options, recordedReminders_)),
      launcher_(LinkLauncherFor(options, recordedLinks_)),
      links_(std::make_unique<platform::LinkOpener>(services::LinkAddresses(), *launcher_)),
      appPlatform_(queue_),
      store_{options.device ? *options.device : device_,
             ads_,
             review_,
             *reminders_,
             *links_,
             appPlatform_,
             queue_} {
  platform::ads::RegisterHouseAdComponents(registry, ads_);
  // A banner's creative is its game's link handler.
  ads_.SetBannerTapped(
      [this](const std::string& creative) { links_->Open(services::LinkAddress(creative)); });
  platform::review::RegisterReviewComponents(registry, review_);
}

void ServiceLayers::Attach(platform::SceneManager& scenes, platform::UserInput& input,
                           const platform::ScreenExtent& screen) {
  ads_.Attach(scenes);
  ads_.PlaceOn(screen);
  input.AddOverlay(ads_);
  review_.Attach(scenes);
}

}  // namespace app
