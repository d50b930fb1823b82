#pragma once

#include "platform/scene/GameObject.h"

namespace platform {

// A rectangle in reference pixels with y growing downwards, as a screen
// draws: (x, y) is the top left corner.
struct ScreenRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool Contains(float px, float py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  bool Overlaps(const ScreenRect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  bool operator==(const ScreenRect&) const = default;
};

// The whole portrait screen that top objects are placed in.
inline constexpr ScreenRect ReferenceScreen{0.0f, 0.0f, Layout::ReferenceWidth,
                                            Layout::ReferenceHeight};

// Where a layout puts an object inside its parent's rectangle: the anchors
// pick a span of the parent, the size is added to that span, and the pivot
// sits at the anchors' reference point moved by the position.
ScreenRect PlaceInParent(const Layout& layout, const ScreenRect& parent);

// The object's rectangle on the reference screen (1080 x 1920), following
// its parents' layouts up to the top.
ScreenRect ScreenRectOf(const GameObject& object);

}  // namespace platform
