#include "presentation/CharFader.h"

#include "platform/ui/MeshBuilder.h"
#include "presentation/MeshScratch.h"

namespace presentation {

void CharFader::SetCharAlpha(std::int32_t index, std::uint8_t value) {
  charIndex = index;
  alpha = value;
  MarkMeshDirty();
}

void CharFader::ModifyMesh(platform::MeshBuilder& mesh) {
  if (!IsActiveAndEnabled() || charIndex == -1) return;
  const std::int32_t count = CopyToScratch(mesh, tmpVertices);
  mesh.Clear();
  for (std::int32_t i = 0; i < count; ++i) {
    platform::UIVertex& slot = tmpVerticesQuad[i % 4];
    slot = tmpVertices[static_cast<std::size_t>(i)];
    if (i / 4 == charIndex) slot.color.a = alpha;
    if (i % 4 == 3) mesh.AddQuad(tmpVerticesQuad);
  }
}

}  // namespace presentation
