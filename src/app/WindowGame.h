#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/GameApp.h"

namespace app {

struct WindowOptions {
  // Non-empty: draw on SDL's offscreen driver and write the final frame here.
  std::filesystem::path screenshot;
  // Played first, as at the headless prompt; empty for none.
  std::filesystem::path script;
  int width = 540;  // window size in screen coordinates, portrait 9:16
  int height = 960;
};

// Plays the game in a window: the SDL back end draws the scenes with a
// Japanese font found through fontconfig, takes taps, clicks and keys and
// plays the music, until the window is closed. With a screenshot file it
// plays the script without a display and writes the last frame as a PNG.
// Returns the process exit status.
int RunInWindow(GameOptions options, const WindowOptions& window, std::ostream& out,
                std::ostream& err);

}  // namespace app
