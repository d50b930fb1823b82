#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "rules/NavigationRules.h"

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

  // The status screen: one step of points into a statistic, the step size,
  // and the one-time reset that takes five presses. None reloads the scene;
  // the battle display shows the result on the next frame.
  void StatusHP();
  void StatusSTM();
  void StatusSTR();
  void StatusAGI();
  void StatusLUC();
  void StatusTimes5();
  void StatusTimes50();
  void StatusTimes500();
  void StResetGo();

  // The option menu's toggles of music and sound effects. Only the music-on
  // button loads a scene, to start the track of the page.
  void BGMON();
  void BGMOFF();
  void SEON();
  void SEOFF();

  // The battle-end page's send button: the battle's total damage goes to
  // the ranking board, which opens on top of the battle.
  void OnlineSend();

  // The store services and the gallery. The reward button shows the
  // rewarded ad; the link buttons (VompelURL ... PraivasyURL, one handler
  // per address of the link table) open their one address and change
  // nothing else; the gallery's handlers choose what the gallery shows.
  void AdsReward();
  void GallaryGo();
  void GallaryBtn00();
  void GallaryBtn01();
  void GallaryBtn02();
  void GallaryBtn03();
  void GallaryBtn04();
  void GallaryBtn05();
  void GallaryBtn06();
  void GallaryBtn07();
  void GallaryBtn08();
  void GallaryBtn09();
  void GallaryBtn10();
  void GallaryHukuBtn();
  void GallaryBack();

 private:
  // Each part of the game offers its own handlers, from its own file.
  void DescribeNavigation(platform::FieldBinder& binder);
  void DescribeStatus(platform::FieldBinder& binder);
  void DescribeSound(platform::FieldBinder& binder);
  void DescribeServices(platform::FieldBinder& binder);
  void DescribeRanking(platform::FieldBinder& binder);

  void ReloadBattle();
  // The page a navigation or command button leads to (rules/NavigationRules.h).
  void Choose(rules::Command command);
  void ChooseGallaryCharacter(std::int32_t character);
};

}  // namespace game
