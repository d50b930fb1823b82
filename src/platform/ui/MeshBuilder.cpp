#include "platform/ui/MeshBuilder.h"

#include <algorithm>
#include <numeric>

namespace platform {

void MeshBuilder::AddQuad(const std::array<UIVertex, 4>& quad) {
  const auto first = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), quad.begin(), quad.end());
  for (std::uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u}) indices_.push_back(first + corner);
}

void MeshBuilder::AddQuads(std::span<const UIVertex> quads) {
  const std::size_t whole = quads.size() / 4 * 4;
  auto first = static_cast<std::uint32_t>(vertices_.size());
  // Grown at most once here: a new label's first mesh would otherwise
  // regrow it index by index.
  const std::size_t needed = indices_.size() + whole / 4 * 6;
  if (needed > indices_.capacity()) indices_.reserve(std::max(needed, 2 * indices_.capacity()));
  vertices_.insert(vertices_.end(), quads.begin(),
                   quads.begin() + static_cast<std::ptrdiff_t>(whole));
  for (std::size_t q = 0; q < whole; q += 4, first += 4)
    for (std::uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u}) indices_.push_back(first + corner);
}

void MeshBuilder::GetTriangleStream(std::vector<UIVertex>& out) const {
  out.resize(indices_.size());
  for (std::size_t i = 0; i < indices_.size(); ++i) out[i] = vertices_[indices_[i]];
}

void MeshBuilder::AddTriangleStream(std::span<const UIVertex> triangles) {
  const auto first = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), triangles.begin(), triangles.end());
  const std::size_t at = indices_.size();
  indices_.resize(at + triangles.size());
  std::iota(indices_.begin() + static_cast<std::ptrdiff_t>(at), indices_.end(), first);
}

}  // namespace platform
