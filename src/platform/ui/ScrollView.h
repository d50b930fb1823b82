#pragma once

#include "platform/scene/Component.h"

namespace platform {

// Lets the player move a list up and down inside its object, which clips
// it (with a Mask): the content object moves by the scrolled amount, never
// past its first row or its last. Wheel and drag come from the window.
class ScrollView final : public Component {
 public:
  void Describe(FieldBinder& binder) override;
  void Awake() override;
  void PrepareDraw() override;

  // Moves the content up by `pixels` (down when negative), within its ends.
  void ScrollBy(float pixels);
  float Offset() const { return offset_; }

 private:
  // How far the content reaches below the top of the view, in its rows.
  float ContentExtent() const;
  void Apply();

  GameObject* content_ = nullptr;
  float restingY_ = 0.0f;
  float offset_ = 0.0f;
};

}  // namespace platform
