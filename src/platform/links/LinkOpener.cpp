#include "platform/links/LinkOpener.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform {

bool LinkOpener::IsPlainWebAddress(std::string_view address) {
  if (!address.starts_with("https://") && !address.starts_with("http://")) return false;
  const auto host = address.substr(address.find("//") + 2);
  if (host.empty() || host.front() == '/') return false;
  return std::all_of(address.begin(), address.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

LinkOpener::LinkOpener(const std::vector<std::string>& allowed, LinkLauncher& launcher)
    : launcher_(launcher) {
  for (const std::string& address : allowed) {
    if (IsPlainWebAddress(address))
      allowed_.push_back(address);
    else
      LogWarning("link left out: \"" + address + "\" is not a plain web address");
  }
}

bool LinkOpener::Open(std::string_view address) {
  if (std::find(allowed_.begin(), allowed_.end(), address) == allowed_.end()) {
    LogWarning("link refused: the address is not one of the game's own");
    return false;
  }
  return launcher_.Launch(std::string(address));
}

}  // namespace platform
