#pragma once

#include "platform/scene/Component.h"

namespace platform {

// A component that brings what it shows in line with some state every
// frame, from its start on (so its first frame drawn already follows it).
class Follower : public Component {
 public:
  void Start() override { Follow(); }
  void Update(float) override { Follow(); }
  // The state it follows changes only in a step or an event.
  StepDue NextUpdateDue() const override { return DueOnEvent; }

 protected:
  virtual void Follow() = 0;
};

}  // namespace platform
