#pragma once

#include <string_view>

namespace platform::sdl {

class SdlWindow;

// Puts a finger's and a keyboard's events into SDL's event queue as the
// system would, in window coordinates, so that a script played on a window
// takes the player's own road: SDL's mapping back to reference pixels, then
// SdlInput, then the engine's input. The events are taken at the start of
// the window's next frame.
class SdlEventInjector {
 public:
  explicit SdlEventInjector(SdlWindow& window) : window_(window) {}

  // Positions in reference pixels (1080 x 1920).
  void PointerDown(float x, float y);
  void PointerMove(float x, float y);
  void PointerUp(float x, float y);
  // A key pressed and let go, by the name scene data uses for it; false
  // for a name SDL has no key for.
  bool Key(std::string_view name);

 private:
  void Button(unsigned type, float x, float y);

  SdlWindow& window_;
  bool pressing_ = false;
};

}  // namespace platform::sdl
