// A web page's choices of src/app/WindowBackEnd.h.
#include "app/PageGame.h"
#include "app/WindowBackEnd.h"
#include "platform/BrowserLinkLauncher.h"
#include "platform/PageDevice.h"

namespace app {
namespace {

std::unique_ptr<WindowGame>& PageSlot() {
  static std::unique_ptr<WindowGame> page;
  return page;
}

}  // namespace

WindowGame* PageGame() { return PageSlot().get(); }

WindowDevice MakeWindowDevice(platform::sdl::SdlWindow&, const std::string& language) {
  auto device = std::make_unique<platform::PageDevice>(language);
  const float pixelsPerDp = device->PixelsPerDp();
  return {std::move(device), pixelsPerDp};
}

// As the desktop's: the battle with its enemies and status page takes 4.1
// screens, so a smaller budget made the pictures again on every tap. The
// textures live in WebGL, not in the WebAssembly's heap, which holds a
// picture only while it passes through from the browser.
float PictureBudgetScreens() { return 4.5f; }

void ChooseWindowServices(ServiceOptions& services, bool, bool) { services.browser = true; }

std::unique_ptr<platform::LinkLauncher> PageLinkLauncher() {
  return std::make_unique<platform::BrowserLinkLauncher>();
}

void RunUntilClosed(std::unique_ptr<WindowGame> game) {
  PageSlot() = std::move(game);
  PageSlot()->Run();
}

}  // namespace app
