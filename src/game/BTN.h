#pragma once

#include "platform/scene/Component.h"

namespace game {

// The battle scene's navigation and command handlers. Each changes a few
// fields of the session and asks for the battle scene to be loaded again;
// the scene's start then carries out the page that the handler chose.
class BTN final : public platform::Component {
 public:
  void Describe(platform::FieldBinder& binder) override;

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
  void ReloadBattle();
};

}  // namespace game
