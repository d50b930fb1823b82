#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace platform {
class GameObject;
}

namespace presentation {

// The player's choice of how fast the battle messages reveal: the design's
// 0.1 s a letter, or one of two faster paces. Kept in the prefs; applied to
// the message faders (Faders) when the scene starts and at each choice, and
// the chosen button marked (Marks, one per pace).
class MessageSpeed final : public platform::Component {
 public:
  static constexpr const char* PrefsKey = "MessageSpeed";
  // Seconds a letter, by choice; the first is the design's own.
  static constexpr float SecondsPerLetter[] = {0.1f, 0.05f, 0.025f};

  void Describe(platform::FieldBinder& binder) override;
  void Start() override;

 private:
  void Choose(int choice);
  void Apply(int choice);

  std::vector<platform::GameObject*> faders_;
  std::vector<platform::GameObject*> marks_;
};

}  // namespace presentation
