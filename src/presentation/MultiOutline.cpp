#include "presentation/MultiOutline.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/FieldBinder.h"
#include "platform/ui/MeshBuilder.h"

namespace presentation {
namespace {

std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void MultiOutline::Describe(platform::FieldBinder& binder) {
  binder.Int("_amount", _amount);
  binder.Float("_offset", _offset);
  // Scene data write colours as #RRGGBBAA; the binder fills the value at once.
  platform::Color color{ToByte(_color.r), ToByte(_color.g), ToByte(_color.b), ToByte(_color.a)};
  binder.Colour("_color", color);
  _color = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

void MultiOutline::ModifyMesh(platform::MeshBuilder& mesh) {
  if (!IsActiveAndEnabled()) return;
  _outlineVertexList.clear();
  _vertexList.clear();
  mesh.GetTriangleStream(_vertexList);

  const platform::Color outline{ToByte(_color.r), ToByte(_color.g), ToByte(_color.b),
                                ToByte(_color.a)};
  const std::size_t n = _vertexList.size();
  const std::size_t copies = _amount > 0 ? static_cast<std::size_t>(_amount) : 0;
  _outlineVertexList.resize(copies * n);
  for (std::size_t i = 0; i < copies; ++i) {
    const float angle = 360.0f / static_cast<float>(_amount) * static_cast<float>(i) * 0.017453292f;
    const float dx = std::cos(angle) * _offset;
    const float dy = std::sin(angle) * _offset;
    platform::UIVertex* out = _outlineVertexList.data() + i * n;
    for (std::size_t j = 0; j < n; ++j) {
      out[j] = _vertexList[j];
      out[j].position.x += dx;
      out[j].position.y += dy;
      out[j].color = outline;
    }
  }
  // The unshifted text last, so it is drawn on top of its outline.
  _outlineVertexList.insert(_outlineVertexList.end(), _vertexList.begin(), _vertexList.end());

  mesh.Clear();
  mesh.AddTriangleStream(_outlineVertexList);
}

}  // namespace presentation
