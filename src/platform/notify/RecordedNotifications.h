#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/notify/NotificationScheduler.h"

namespace platform {

// The scheduler of a run without a desktop: it keeps what was registered
// (and logs it), so tests and the headless driver can see it.
class RecordedNotifications final : public NotificationScheduler {
 public:
  struct Entry {
    std::int64_t delaySeconds;
    std::string message;
    std::string title;
  };

  void Initialize() override { ++initialized_; }
  bool Register(std::int64_t delaySeconds, const std::string& message,
                const std::string& title) override;

  int Initialized() const { return initialized_; }
  const std::vector<Entry>& Registered() const { return registered_; }

 private:
  int initialized_ = 0;
  std::vector<Entry> registered_;
};

}  // namespace platform
