#include "platform/links/Launchers.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

DesktopLinkLauncher::~DesktopLinkLauncher() { CollectEnded(); }

void DesktopLinkLauncher::CollectEnded() {
  std::erase_if(running_, [](ChildProcess& child) { return child.Poll(); });
}

bool DesktopLinkLauncher::Launch(const std::string& address) {
  CollectEnded();
  std::string error;
  auto child = ChildProcess::Start({program_, address}, error);
  if (!child) {
    LogWarning("cannot open a link: " + error);
    return false;
  }
  running_.push_back(std::move(*child));
  return true;
}

bool RecordedLinkLauncher::Launch(const std::string& address) {
  opened_.push_back(address);
  LogInfo("link opened: " + address);
  return true;
}

}  // namespace platform
