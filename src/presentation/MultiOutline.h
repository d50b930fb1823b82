#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/MeshModifier.h"
#include "platform/ui/UIVertex.h"

namespace presentation {

// An outline around a label's text: copies of the text in the outline
// colour, moved by _offset in _amount directions spread evenly around the
// circle, drawn under the unshifted text.
class MultiOutline final : public platform::MeshModifier {
 public:
  // An RGBA colour with channels from 0 to 1.
  struct ColorF {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
  };

  void Describe(platform::FieldBinder& binder) override;
  void ModifyMesh(platform::MeshBuilder& mesh) override;

  std::int32_t _amount = 8;
  ColorF _color;
  float _offset = 2.0f;

 private:
  // Work lists of this outline, reused at every rebuild.
  std::vector<platform::UIVertex> _outlineVertexList;
  std::vector<platform::UIVertex> _vertexList;
};

}  // namespace presentation
