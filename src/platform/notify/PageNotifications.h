#pragma once

#include <cstdint>
#include <string>

#include "platform/notify/NotificationScheduler.h"

namespace platform {

// The scheduler of a web page: a page has nothing that could show a
// message a day later once it is closed, so it registers none, asks for no
// permission, and says so in the log once.
class PageNotifications final : public NotificationScheduler {
 public:
  void Initialize() override {}
  bool Register(std::int64_t delaySeconds, const std::string& message,
                const std::string& title) override;

 private:
  bool told_ = false;
};

}  // namespace platform
