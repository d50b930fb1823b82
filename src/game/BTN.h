#pragma once

#include "platform/scene/Component.h"

namespace game {

// The battle scene's navigation and command handlers. Each changes a few
// fields of the session and asks for the battle scene to be loaded again;
// the scene's start then carries out the page that the handler chose.
class BTN final : public platform::Component {
 public:
  void Describe(platform::FieldBinder& binder) override;

  // Navigation and commands of the battle.
  void Page1Go();
  void TujoATK();
  void SkillGo();
  void KaihiGo();
  void BogyoGo();
  void StaminaZero();
  void OptionGo();
  void StatusGo();
  void Modoru();
  void StartTu();

 private:
  // Each part of the game offers its own handlers, from its own file.
  void DescribeNavigation(platform::FieldBinder& binder);
  void DescribeStatus(platform::FieldBinder& binder);
  void DescribeSound(platform::FieldBinder& binder);
  void DescribeServices(platform::FieldBinder& binder);
  void DescribeRanking(platform::FieldBinder& binder);

  void ReloadBattle();
};

}  // namespace game
