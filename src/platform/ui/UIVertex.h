#pragma once

#include "platform/scene/Layout.h"

namespace platform {

struct Vec2 {
  float x = 0.0f, y = 0.0f;
  bool operator==(const Vec2&) const = default;
};
struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  bool operator==(const Vec3&) const = default;
};
struct Vec4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  bool operator==(const Vec4&) const = default;
};

// One vertex of a UI mesh, as the renderer draws it: the position in the
// label's box (reference pixels from its top left corner, y downwards), an
// 8-bit RGBA colour, and the further attributes that effects on the mesh
// copy unchanged.
struct UIVertex {
  Vec3 position;
  Color color;
  Vec2 uv0;
  Vec2 uv1;
  Vec3 normal{0.0f, 0.0f, -1.0f};
  Vec4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
  bool operator==(const UIVertex&) const = default;
};

}  // namespace platform
