#pragma once

#include "platform/scene/Component.h"

namespace platform {

// Clips what its object's children draw to the object's rect, while the
// component is enabled: the viewport of a scrolling list. Switching it off
// and on again makes the renderer clip rows that were just added.
class Mask final : public Component {
 public:
  void OnEnable() override { ++clipPasses_; }

  // How many times clipping has been switched on; the renderer redoes its
  // clip rect when this changes.
  int ClipPasses() const { return clipPasses_; }

 private:
  int clipPasses_ = 0;
};

}  // namespace platform
