#pragma once

#include <algorithm>
#include <cmath>

#include "platform/scene/LayoutMath.h"

namespace platform {

// How far the screen reaches around the game's box (ReferenceScreen), in
// reference pixels: a tall phone or a window of another shape shows bands
// above and below the box, or beside it, where no scene draws. The host
// that shows the game says where its screen lies; what is drawn over the
// scenes may use the bands (an ads service its banners). A run without a
// screen of its own has the box alone.
class ScreenExtent {
 public:
  // The whole screen; it always holds the game's box.
  const ScreenRect& Area() const { return area_; }

  // Edges are taken to whole reference pixels, a hair's breadth of float
  // rounding kept inside; a screen that does not reach the box's edges
  // counts as reaching them, and one that is not a number as the box.
  void Set(const ScreenRect& screen) {
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || !std::isfinite(screen.width) ||
        !std::isfinite(screen.height)) {
      area_ = ReferenceScreen;
      return;
    }
    constexpr float Hair = 0.01f;
    const auto inward = [](float edge, bool low) {
      return low ? std::ceil(edge - Hair) : std::floor(edge + Hair);
    };
    const float x0 = std::min(inward(screen.x, true), ReferenceScreen.x);
    const float y0 = std::min(inward(screen.y, true), ReferenceScreen.y);
    const float x1 =
        std::max(inward(screen.x + screen.width, false), ReferenceScreen.x + ReferenceScreen.width);
    const float y1 = std::max(inward(screen.y + screen.height, false),
                              ReferenceScreen.y + ReferenceScreen.height);
    area_ = ScreenRect{x0, y0, x1 - x0, y1 - y0};
  }

 private:
  ScreenRect area_ = ReferenceScreen;
};

}  // namespace platform
