#pragma once

#include <cstdint>
#include <string>

namespace platform {

class GameObject;
class TapOverlay;

// What takes a tap at a point as things lie now: a part of an overlay,
// else the button, text input or blocker the hit test finds there (see
// HitTest.h), else nothing.
struct TapTaker {
  TapOverlay* overlay = nullptr;
  std::uint64_t part = 0;
  GameObject* object = nullptr;
};

// Where the last tap landed, kept by name, since what took it may be gone
// by the time anyone reads it. A script or a test waits for this answer to
// its tap instead of for a state of the game it might not see.
struct TapLanding {
  std::uint64_t count = 0;              // the taps so far, this one included; 0 for none yet
  float x = 0.0f, y = 0.0f;             // where it went down, in reference pixels
  const TapOverlay* overlay = nullptr;  // the overlay that took it, and its part
  std::uint64_t part = 0;
  std::string scene;     // the scene of the object that took it; empty when none did
  std::string object;    // that object's name
  int ordinal = 0;       // which object of that name it is in its scene, from 1, in hierarchy order
  bool pressed = false;  // a button took it and was pressed
};

}  // namespace platform
