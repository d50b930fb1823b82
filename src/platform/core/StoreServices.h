#pragma once

namespace platform {

class Device;
class NotificationScheduler;
class LinkOpener;
class AppPlatform;
class MainThreadQueue;
namespace ads {
class AdsService;
}
namespace review {
class ReviewService;
}

// The phone's services around the game itself: the device facts (language,
// screen), ads, the in-app review, local notifications, opening web
// addresses and the app platform they rest on, with the queue that brings
// their callbacks onto the main thread. Owned by the app; they outlive the
// engine.
struct StoreServices {
  Device& device;
  ads::AdsService& ads;
  review::ReviewService& review;
  NotificationScheduler& notifications;
  LinkOpener& links;
  AppPlatform& appPlatform;
  MainThreadQueue& mainThread;
};

}  // namespace platform
