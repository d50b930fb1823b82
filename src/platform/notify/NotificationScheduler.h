#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Local notifications: a message that the system shows at a later time,
// even when the game is not running.
class NotificationScheduler {
 public:
  virtual ~NotificationScheduler() = default;

  virtual void Initialize() = 0;
  // Registers one notification `delaySeconds` from now. Returns false, after
  // a log line, when the system has no way to show it.
  virtual bool Register(std::int64_t delaySeconds, const std::string& message,
                        const std::string& title) = 0;
};

}  // namespace platform
