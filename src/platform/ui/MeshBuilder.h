#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/UIVertex.h"

namespace platform {

// The mesh of a label while it is being built: its vertices and the
// triangles over them. A label starts it with one quad of four vertices per
// letter (top left, top right, bottom right, bottom left), and its mesh
// modifiers may read it and replace it. Clearing keeps the capacity, so a
// mesh rebuilt every frame allocates nothing once it has grown.
class MeshBuilder {
 public:
  std::int32_t CurrentVertexCount() const { return static_cast<std::int32_t>(vertices_.size()); }
  std::int32_t CurrentIndexCount() const { return static_cast<std::int32_t>(indices_.size()); }
  const UIVertex& Vertex(std::int32_t i) const { return vertices_[static_cast<std::size_t>(i)]; }
  void SetVertex(std::int32_t i, const UIVertex& vertex) {
    vertices_[static_cast<std::size_t>(i)] = vertex;
  }
  std::span<const UIVertex> Vertices() const { return vertices_; }
  std::span<const std::uint32_t> Indices() const { return indices_; }

  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  // Four vertices in the order above, drawn as two triangles.
  void AddQuad(const std::array<UIVertex, 4>& quad);
  // Adds whole quads, four vertices each; a last partial quad is left out.
  void AddQuads(std::span<const UIVertex> quads);
  // Replaces the list with the mesh's triangles, three vertices each.
  void GetTriangleStream(std::vector<UIVertex>& out) const;
  // Adds vertices that are already a triangle list.
  void AddTriangleStream(std::span<const UIVertex> triangles);

 private:
  std::vector<UIVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace platform
