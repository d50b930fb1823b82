#include "presentation/CharLimiter.h"

#include "platform/ui/MeshBuilder.h"
#include "presentation/MeshScratch.h"

namespace presentation {

void CharLimiter::SetNumberOfLetters(std::int32_t value) {
  if (m_NumberOfLetters == value) return;
  m_NumberOfLetters = value;
  MarkMeshDirty();
}

void CharLimiter::ModifyMesh(platform::MeshBuilder& mesh) {
  if (!IsActiveAndEnabled() || m_NumberOfLetters == -1) return;
  const std::int32_t count = CopyToScratch(mesh, tmpVertices);
  mesh.Clear();
  // Wide enough that a huge limit cannot overflow.
  const std::int64_t limit = std::int64_t{4} * m_NumberOfLetters;
  for (std::int32_t i = 0; i < limit && i < count; ++i) {
    tmpVerticesQuad[i % 4] = tmpVertices[static_cast<std::size_t>(i)];
    if (i % 4 == 3) mesh.AddQuad(tmpVerticesQuad);
  }
}

}  // namespace presentation
