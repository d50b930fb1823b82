#pragma once

#include <array>
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/ComponentRegistry.h"
#include "session/ProcessRecords.h"

namespace platform {
class GameObject;
}

namespace gallery {

// The picture viewer of the gallery scene "Gallary". The choice of
// character, outfit, face and view lives in the static fields below, set by
// the gallery's button handlers; every frame this component turns them into
// shown and hidden pictures. The start-up lifts the lock cover of each
// character whose first stage has been cleared. The choice is never saved,
// so it lasts for the run, also across leaving and re-entering the gallery.
class Gallary final : public platform::Component {
 public:
  static constexpr int CharacterCount = 10;

  // The chosen character (1..10, 0 = none yet), outfit (1..3), face (1..2),
  // and the view: 0 = the selection, anything else = the picture view.
  static inline std::int32_t& GallaryDare = game::Records().gallary.GallaryDare;
  static inline std::int32_t& GallaryHuku = game::Records().gallary.GallaryHuku;
  static inline std::int32_t& GallaryKao = game::Records().gallary.GallaryKao;
  static inline std::int32_t& GallaryInt = game::Records().gallary.GallaryInt;

  void Describe(platform::FieldBinder& binder) override;
  void Start() override;
  void Update(float deltaTime) override;
  // It follows what handlers and answers change.
  platform::StepDue NextUpdateDue() const override { return platform::DueOnEvent; }

  // Hides every outfit and face picture.
  void Reset();

  platform::GameObject* GallaryMode = nullptr;
  platform::GameObject* KyaraMode = nullptr;
  // Lock covers Kyara01..Kyara10 by character; index 0 is unused.
  std::array<platform::GameObject*, CharacterCount + 1> Covers{};
  // Outfit pictures Kyara<c><1..3> and faces Kao<c><1..2>; index 0 unused.
  std::array<std::array<platform::GameObject*, 4>, CharacterCount + 1> Kyara{};
  std::array<std::array<platform::GameObject*, 3>, CharacterCount + 1> Kao{};
};

void RegisterGalleryComponents(platform::ComponentRegistry& registry);

}  // namespace gallery
