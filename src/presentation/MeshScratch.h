#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/MeshBuilder.h"
#include "platform/ui/UIVertex.h"

namespace presentation {

// Copies the mesh's vertices to the front of a scratch list, growing the
// list only where it is shorter than the mesh and never shrinking it, and
// returns how many were copied.
inline std::int32_t CopyToScratch(const platform::MeshBuilder& mesh,
                                  std::vector<platform::UIVertex>& scratch) {
  const std::int32_t count = mesh.CurrentVertexCount();
  if (scratch.size() < static_cast<std::size_t>(count))
    scratch.resize(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = mesh.Vertex(i);
  return count;
}

}  // namespace presentation
