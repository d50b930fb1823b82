#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/ui/MeshModifier.h"
#include "platform/ui/UIVertex.h"
#include "session/ProcessRecords.h"

namespace presentation {

// Draws only the first letters of its label: the faders raise the limit one
// letter at a time to reveal a message. A limit of -1 draws everything.
class CharLimiter final : public platform::MeshModifier {
 public:
  std::int32_t NumberOfLetters() const { return m_NumberOfLetters; }
  // A new value asks for the mesh to be rebuilt; the same value does nothing.
  void SetNumberOfLetters(std::int32_t value);

  void ModifyMesh(platform::MeshBuilder& mesh) override;

  // Scratch copies of the mesh, shared by every limiter: mesh steps run one
  // after another on the main thread, and the lists only ever grow, so a
  // rebuild allocates nothing once they are big enough.
  static inline std::vector<platform::UIVertex>& tmpVertices =
      game::Records().charLimiter.tmpVertices;
  static inline std::array<platform::UIVertex, 4>& tmpVerticesQuad =
      game::Records().charLimiter.tmpVerticesQuad;

 private:
  std::int32_t m_NumberOfLetters = -1;
};

}  // namespace presentation
