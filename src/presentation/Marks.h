#pragma once

#include "platform/scene/Follower.h"

namespace platform {
class GameObject;
}

namespace presentation {

// The option panel's toggles mark the side that is chosen: the scene marks
// ON by itself; these marks stand by OFF while sound or music is off.
class ToggleOffMarks final : public platform::Follower {
 public:
  void Describe(platform::FieldBinder& binder) override;

 private:
  void Follow() override;

  platform::GameObject* soundOff_ = nullptr;
  platform::GameObject* musicOff_ = nullptr;
};

// A small mark on the status button while saved status points wait to be
// assigned, so a player sees there is something to do there.
class PointsWaitingMark final : public platform::Follower {
 public:
  void Describe(platform::FieldBinder& binder) override;

 private:
  void Follow() override;

  platform::GameObject* mark_ = nullptr;
};

}  // namespace presentation
