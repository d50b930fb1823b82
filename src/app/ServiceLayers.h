#pragma once

#include <memory>
#include <string>

#include "platform/ads/HouseAds.h"
#include "platform/appcheck/AppPlatform.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/StoreServices.h"
#include "platform/device/HeadlessDevice.h"
#include "platform/links/Launchers.h"
#include "platform/links/LinkOpener.h"
#include "platform/notify/NotificationScheduler.h"
#include "platform/notify/RecordedNotifications.h"
#include "platform/review/InGameReview.h"
#include "platform/scene/ComponentRegistry.h"

namespace platform {
class SceneManager;
class ScreenExtent;
class UserInput;
}  // namespace platform

namespace app {

struct ServiceOptions {
  std::string language;       // a locale name such as "en_US"; empty: none named
  bool adsFailLoads = false;  // every ad load fails, as with no fill
  bool reviewFails = false;   // every review-flow request fails
  // Reminders and links go to the desktop (systemd-run + notify-send,
  // xdg-open) instead of being recorded.
  bool desktop = false;
  // Links open in the page's browser (the web build's page), and reminders
  // are not registered: a page cannot schedule one.
  bool browser = false;
  // Where the desktop's programs are looked for (PATH's form); empty: the
  // system's own folders.
  std::string programSearchPath;
  // The window's device and its pixels per dp; none: a posed phone.
  platform::Device* device = nullptr;
  float deviceScale = 0.0f;
};

// The phone's store services as this build provides them: our house ads,
// the in-game review dialog, reminders and links (recorded in a headless
// run, handed to the desktop or the page's browser otherwise), the device
// facts and the app platform, with the queue that brings their callbacks to
// the main thread. Made before the engine and kept until after it.
class ServiceLayers {
 public:
  ServiceLayers(const ServiceOptions& options, platform::ComponentRegistry& registry);
  ServiceLayers(const ServiceLayers&) = delete;
  ServiceLayers& operator=(const ServiceLayers&) = delete;

  platform::StoreServices& Store() { return store_; }
  // Where the ad overlay and the review dialog open, the input that the
  // banners take their taps from and the screen whose edges they keep to.
  void Attach(platform::SceneManager& scenes, platform::UserInput& input,
              const platform::ScreenExtent& screen);

  // The posed phone of a headless run (a window's device is its own).
  platform::HeadlessDevice& Device() { return device_; }
  platform::ads::HouseAds& Ads() { return ads_; }
  platform::review::InGameReview& Review() { return review_; }
  platform::LocalAppPlatform& AppPlatform() { return appPlatform_; }
  // What was recorded instead of reaching the desktop; none with `desktop`.
  const platform::RecordedNotifications* RecordedReminders() const { return recordedReminders_; }
  const platform::RecordedLinkLauncher* RecordedLinks() const { return recordedLinks_; }

 private:
  platform::MainThreadQueue queue_;
  platform::HeadlessDevice device_;
  platform::ads::HouseAds ads_;
  platform::review::InGameReview review_;
  // Set while the back ends below them are made, so declared first.
  platform::RecordedNotifications* recordedReminders_ = nullptr;
  platform::RecordedLinkLauncher* recordedLinks_ = nullptr;
  std::unique_ptr<platform::NotificationScheduler> reminders_;
  std::unique_ptr<platform::LinkLauncher> launcher_;
  std::unique_ptr<platform::LinkOpener> links_;
  platform::LocalAppPlatform appPlatform_;
  platform::StoreServices store_;
};

}  // namespace app
