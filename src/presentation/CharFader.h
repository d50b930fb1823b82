#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/ui/MeshModifier.h"
#include "platform/ui/UIVertex.h"
#include "session/ProcessRecords.h"

namespace presentation {

// Sets the opacity of one letter of its label: the faders use it on the
// letter being revealed. A letter index of -1 leaves the mesh as it is.
class CharFader final : public platform::MeshModifier {
 public:
  // Stores both and asks for the mesh to be rebuilt, every time.
  void SetCharAlpha(std::int32_t charIndex, std::uint8_t alpha);
  std::int32_t CharIndex() const { return charIndex; }
  std::uint8_t Alpha() const { return alpha; }

  void ModifyMesh(platform::MeshBuilder& mesh) override;

  // Scratch copies of the mesh, shared by every fader, as for CharLimiter.
  static inline std::vector<platform::UIVertex>& tmpVertices =
      game::Records().charFader.tmpVertices;
  static inline std::array<platform::UIVertex, 4>& tmpVerticesQuad =
      game::Records().charFader.tmpVerticesQuad;

 private:
  std::int32_t charIndex = -1;
  std::uint8_t alpha = 0;
};

}  // namespace presentation
