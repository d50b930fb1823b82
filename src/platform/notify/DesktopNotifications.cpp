#include "platform/notify/DesktopNotifications.h"

#include <chrono>

#include "platform/core/ChildProcess.h"
#include "platform/core/Log.h"

namespace platform {

std::vector<std::string> DesktopNotifications::TimerArguments(const std::string& timerProgram,
                                                              const std::string& notifierPath,
                                                              std::int64_t delaySeconds,
                                                              const std::string& message,
                                                              const std::string& title) {
  // "--" ends the options of both programs, so a title or message that
  // starts with a dash stays text.
  return {timerProgram,
          "--user",
          "--no-ask-password",
          "--quiet",
          "--collect",
          "--on-active=" + std::to_string(delaySeconds) + "s",
          "--timer-property=AccuracySec=1s",
          "--",
          notifierPath,
          "--",
          title,
          message};
}

bool DesktopNotifications::Register(std::int64_t delaySeconds, const std::string& message,
                                    const std::string& title) {
  if (delaySeconds < 1) {
    LogWarning("notification not registered: the delay must be at least one second");
    return false;
  }
  const auto timer = FindProgram(programs_.timer, programs_.searchPath);
  const auto notifier = FindProgram(programs_.notifier, programs_.searchPath);
  if (!timer || !notifier) {
    LogInfo("notification not registered: " + (timer ? programs_.notifier : programs_.timer) +
            " is not installed");
    return false;
  }
  std::string error;
  auto child =
      ChildProcess::Start(TimerArguments(*timer, *notifier, delaySeconds, message, title), error);
  if (!child) {
    LogWarning("notification not registered: " + error);
    return false;
  }
  // Setting up a timer takes the service manager a moment; a hung one must
  // not hold up the game, so the wait is bounded.
  const auto status = child->Wait(std::chrono::seconds(5));
  if (!status) {
    LogWarning("notification not registered: " + programs_.timer + " did not answer in time");
    return false;
  }
  if (*status != 0) {
    LogInfo("notification not registered: " + programs_.timer + " failed with status " +
            std::to_string(*status) + " (no user service manager?)");
    return false;
  }
  return true;
}

}  // namespace platform
