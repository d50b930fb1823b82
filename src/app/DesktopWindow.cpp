// The desktop's choices of src/app/WindowBackEnd.h.
#include "app/WindowBackEnd.h"
#include "app/WindowGame.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlWindow.h"

namespace app {

WindowDevice MakeWindowDevice(platform::sdl::SdlWindow& window, const std::string& language) {
  auto device = std::make_unique<platform::sdl::SdlDevice>(window.Window(), language);
  const float pixelsPerDp = device->PixelsPerDp();
  return {std::move(device), pixelsPerDp};
}

float PictureBudgetScreens() { return 4.5f; }

void ChooseWindowServices(ServiceOptions& services, bool desktopSession, bool screenshot) {
  if (!screenshot && desktopSession) services.desktop = true;
}

std::unique_ptr<platform::LinkLauncher> PageLinkLauncher() { return nullptr; }

void RunUntilClosed(std::unique_ptr<WindowGame> game) { game->Run(); }

}  // namespace app
