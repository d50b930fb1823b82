#pragma once

#include <memory>
#include <string>

#include "app/ServiceLayers.h"
#include "platform/device/Device.h"
#include "platform/links/Launchers.h"

namespace platform::sdl {
class SdlWindow;
}

namespace app {

class WindowGame;

// What a played window does differently on the desktop and on a web page,
// chosen at link time like the other back ends: src/app/DesktopWindow.cpp
// in the desktop build, web/app/PageWindow.cpp in the page's.
struct WindowDevice {
  std::unique_ptr<platform::Device> device;
  // Physical pixels per dp, which the ads' sizes follow.
  float pixelsPerDp = 1.0f;
};
// The device the store services ask: the desktop's language, the window's
// size and its display's density; on a page, the page's language, its
// screen in the phone's physical pixels and the canvas's pixel ratio.
WindowDevice MakeWindowDevice(platform::sdl::SdlWindow& window, const std::string& language);

// Screens' worth of pixels the pictures' textures may take when made ahead
// (a screen is 2.07 MB at 540 x 960). A page has no picture thread and
// makes each picture on its one thread in a frame's time: it makes less.
float PictureBudgetScreens();

// Which store services a played window hands its reminders and links to:
// on a page its browser; on the desktop the desktop's own, when the window
// is played on a desktop session (a screenshot records them).
void ChooseWindowServices(ServiceOptions& services, bool desktopSession, bool screenshot);

// The launcher of the page's browser; none on the desktop.
std::unique_ptr<platform::LinkLauncher> PageLinkLauncher();

// Plays until the window is closed. A page's frames run after this call
// has handed the browser back its thread for good, so there the game is
// kept where the page finds it (web/app/PageGame.h).
void RunUntilClosed(std::unique_ptr<WindowGame> game);

}  // namespace app
