#include "platform/notify/RecordedNotifications.h"

#include "platform/core/Log.h"

namespace platform {

bool RecordedNotifications::Register(std::int64_t delaySeconds, const std::string& message,
                                     const std::string& title) {
  registered_.push_back({delaySeconds, message, title});
  LogInfo("notification registered for " + std::to_string(delaySeconds) + " s from now: " + title +
          ": " + message);
  return true;
}

}  // namespace platform
