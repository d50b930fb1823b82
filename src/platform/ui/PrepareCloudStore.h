#pragma once

#include "platform/scene/Component.h"

namespace platform {

// On an object that leads to the cloud store's first use (the button that
// opens a board): each time it is shown, the store is made ready for that
// use when nothing moves (CloudStore::Prepare), so the first request does
// not pay for it in the frame of the tap.
class PrepareCloudStore final : public Component {
 public:
  void OnEnable() override;
};

}  // namespace platform
