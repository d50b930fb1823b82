/*
 * Answers each registration with false and logs the reason on the first call only, remembered in
 * told_.
 */
#include "platform/notify/PageNotifications.h"

#include "platform/core/Log.h"

namespace platform {

bool PageNotifications::Register(std::int64_t, const std::string&, const std::string&) {
  if (!told_)
    LogInfo("reminder: a web page cannot schedule a notification for tomorrow; none registered");
  told_ = true;
  return false;
}

}  // namespace platform
