#include "platform/BrowserLinkLauncher.h"

#include <emscripten/emscripten.h>

namespace {

// A new tab that cannot reach back into the game's page. The browser lets a
// page open one only soon after a tap, which is when links are opened.
EM_JS(void, OpenInNewTab, (const char* address),
      { window.open(UTF8ToString(address), "_blank", "noopener"); });

}  // namespace

namespace platform {

// The opener has already kept the address to its list of plain ones.
bool BrowserLinkLauncher::Launch(const std::string& address) {
  OpenInNewTab(address.c_str());
  return true;
}

}  // namespace platform
