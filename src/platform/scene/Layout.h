#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

// Where a display object sits and how it looks, as the scene data gives it.
// The logic never reads this; it is for the renderer. Positions are in the
// portrait reference resolution (1080 x 1920), anchored to the parent's rect.
struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  bool operator==(const Color&) const = default;
};

struct Layout {
  static constexpr float ReferenceWidth = 1080.0f;
  static constexpr float ReferenceHeight = 1920.0f;

  // Anchors in parent-relative units (0,0 bottom left; 1,1 top right); the
  // default stretches over the whole parent.
  std::array<float, 2> anchorMin{0.0f, 0.0f};
  std::array<float, 2> anchorMax{1.0f, 1.0f};
  std::array<float, 2> pivot{0.5f, 0.5f};
  std::array<float, 2> position{0.0f, 0.0f};  // pivot offset from the anchors' reference point
  std::array<float, 2> size{0.0f, 0.0f};      // added to the anchors' span
  Color color;
  // A colour was given: an object without an image is filled with it.
  bool fill = false;
  std::string image;  // asset path below assets/, empty for none
};

}  // namespace platform
