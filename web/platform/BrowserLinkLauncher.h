#pragma once

#include <string>

#include "platform/links/LinkOpener.h"

namespace platform {

// Opens an address in a new tab of the page's browser, with no hold of the
// page on it (noopener). Web build only.
class BrowserLinkLauncher final : public LinkLauncher {
 public:
  bool Launch(const std::string& address) override;
};

}  // namespace platform
