#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/notify/NotificationScheduler.h"

namespace platform {

// Local notifications on a Linux desktop: a transient user timer of the
// service manager (systemd-run --user --on-active=...) that runs notify-send
// at the due time, so the reminder comes even when the game is closed. Both
// programs are started with fixed arguments and no shell; the title and the
// message are single arguments whatever they hold. Without either program,
// or when the service manager refuses, registering fails with a log line.
class DesktopNotifications final : public NotificationScheduler {
 public:
  struct Programs {
    std::string timer = "systemd-run";
    std::string notifier = "notify-send";
    // Where the two are looked for: the desktop's PATH, as `main` read it.
    std::string searchPath = "/usr/local/bin:/usr/bin:/bin";
  };

  DesktopNotifications() = default;
  explicit DesktopNotifications(Programs programs) : programs_(std::move(programs)) {}

  void Initialize() override {}
  bool Register(std::int64_t delaySeconds, const std::string& message,
                const std::string& title) override;

  // The timer program's arguments for one notification, notifier path given.
  static std::vector<std::string> TimerArguments(const std::string& timerProgram,
                                                 const std::string& notifierPath,
                                                 std::int64_t delaySeconds,
                                                 const std::string& message,
                                                 const std::string& title);

 private:
  Programs programs_;
};

}  // namespace platform
