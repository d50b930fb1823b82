#include "game/Main.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/LineBreakText.h"
#include "presentation/HitEffect.h"
#include "presentation/TextFader.h"
#include "presentation/TextFaderE.h"
#include "rules/BattleOutcome.h"
#include "services/JournalRecorder.h"
#include "session/ProcessRecords.h"
#include "session/SaveKeys.h"
#include "session/SessionState.h"

namespace game {

void Main::Describe(platform::FieldBinder& b) {
  b.Ref("MainTxt", MainTxt);
  b.Ref("MainTxtE", MainTxtE);
  b.Ref("TextFader", TextFader);
  b.Ref("TextFaderE", TextFaderE);
  b.Object("Yazirushi", Yazirushi);
  b.Object("BTN", BTN);
  b.Object("PageObj00", PageObj00);
  b.Object("PageObj01", PageObj01);
  b.Object("PageObj02", PageObj02);
  b.Object("PageObj03", PageObj03);
  b.Object("PageObj04", PageObj04);
  b.Object("PageObj05", PageObj05);
  b.Object("Zibun01", Zibun01);
  b.Object("Zibun02", Zibun02);
  b.Object("ZibunKao01", ZibunKao01);
  b.Object("ZibunKao02", ZibunKao02);
  for (int c = 1; c <= CharacterCount; ++c) {
    for (int v = 1; v <= 3; ++v) b.Object(EnemyBodyName(c, v), Kyara[c][v]);
    for (int v = 1; v <= 2; ++v) b.Object(EnemyFaceName(c, v), Kao[c][v]);
    b.Object("BGM" + std::to_string(c), BGMTracks[c]);
  }
  b.Object("SE1", SE1);
  b.Object("SE2", SE2);
  b.Object("SE3", SE3);
  b.Object("SE6", SE6);
  b.Object("SE7", SE7);
  b.Object("SucessSE", SucessSE);
  b.Object("GameOverSE", GameOverSE);
  b.Object("SEObj", SEObj);
  b.Object("BGMObj", BGMObj);
  b.Ref("LvTxt", LvTxt);
  b.Ref("TekiHPTxt", TekiHPTxt);
  b.Ref("GameOverLevelUpTxt", GameOverLevelUpTxt);
  b.Ref("HPTxt", HPTxt);
  b.Ref("STMTxt", STMTxt);
  b.Ref("STRTxt", STRTxt);
  b.Ref("AGITxt", AGITxt);
  b.Ref("LUCTxt", LUCTxt);
  b.Ref("HPTxt2", HPTxt2);
  b.Ref("STMTxt2", STMTxt2);
  b.Ref("STRTxt2", STRTxt2);
  b.Ref("AGITxt2", AGITxt2);
  b.Ref("LUCTxt2", LUCTxt2);
  b.Ref("LvTxt2", LvTxt2);
  b.Ref("StatusTxt", StatusTxt);
  b.Ref("StResetTxt", StResetTxt);
  b.Object("StResetObj", StResetObj);
  b.Object("StatusT5", StatusT5);
  b.Object("StatusT50", StatusT50);
  b.Object("StatusT500", StatusT500);
  b.Ref("SkillCoolTxt", SkillCoolTxt);
  b.Object("SkillCoolCover", SkillCoolCover);
  b.Object("RankObj", RankObj);
  b.Object("OptionObj", OptionObj);
  b.Object("AdsBtn", AdsBtn);
  b.Object("TapAdsBtn", TapAdsBtn);
  b.Object("AdsText", AdsText);
  b.Object("Kuro", Kuro);
  b.Object("Kuro2", Kuro2);
  b.Ref("HitEffect", HitEffect);
  b.Float("T1", T1);
  b.Float("T2", T2);
  b.Float("T3", T3);
  b.Float("T5", T5);
  b.Float("T6", T6);
  b.Float("T99", T99);
}

void Main::Start() {
  if (services::JournalRecorder* journal = services::Journal())
    journal->SceneStart(Session(), GetEngine().Save(), Dice());
  Status();
  for (platform::GameObject* panel : {PageObj01, PageObj02, PageObj03, PageObj04, PageObj05})
    panel->SetActive(false);

  // Until the tutorial is finished no page runs; it shows over the battle.
  if (!Read(GetEngine().Save(), SaveKeys::StartTuF)) {
    PageObj00->SetActive(false);
    PageObj05->SetActive(true);
    Status();
    return;
  }

  CarryOutPage(Session().PageInt);
  Status();
}

platform::Random& Main::Dice() { return Records().dice; }

void Main::PlaySound(rules::Sound sound) {
  platform::GameObject* effect = nullptr;
  switch (sound) {
    case rules::Sound::None: return;
    case rules::Sound::Attack: effect = SE2; break;
    case rules::Sound::Skill: effect = SE6; break;
    case rules::Sound::Evaded: effect = SE3; break;
    case rules::Sound::EnemyAttack: effect = SE1; break;
    case rules::Sound::EnemySkill: effect = SE7; break;
    case rules::Sound::Victory: effect = SucessSE; break;
    case rules::Sound::Defeat: effect = GameOverSE; break;
  }
  if (Session().SEF) effect->SetActive(true);
}

void Main::ShowFace(rules::Face face) {
  if (face == rules::Face::Unchanged) return;
  ZibunKao01->SetActive(face == rules::Face::Calm);
  ZibunKao02->SetActive(face == rules::Face::Hit);
}

void Main::ShowBlow(const rules::Blow& blow, const std::string& damage) {
  using Target = rules::Blow::Target;
  switch (blow.target) {
    case Target::None: return;
    case Target::Missed: HitEffect->Missed(); return;
    case Target::Enemy:
      HitEffect->Landed(presentation::HitEffect::Target::Enemy, damage, blow.critical);
      return;
    case Target::Heroine:
      HitEffect->Landed(presentation::HitEffect::Target::Heroine, damage, blow.critical);
      return;
  }
}

void Main::ShowMessage(const std::string& text) {
  if (Session().EigoF)
    MainTxtE->SetText(text);
  else
    MainTxt->SetText(text);
}

void Main::CarryOutPage(std::int32_t page) {
  switch (page) {
    case 1: Page1(); break;
    case 2: Page2(); break;
    case 3: Page3(); break;
    case 4: Page4(); break;
    case 5: Page5(); break;
    case 6: Page6(); break;
    case 7: Page7(); break;
    case 8: Page8(); break;
    case 9: Page9(); break;
    case 10: Page10(); break;
    default: return;  // the status page and unknown values show the standing layout
  }
  // Pages that move the battle on close the option menu; the command page, a
  // lost battle's end and the defeated enemy's page leave it as it is.
  const bool keepsOptionMenu = page == 2 || page == 10 || (page == 9 && Session().HP < 1);
  if (!keepsOptionMenu) OptionObj->SetActive(false);
}

}  // namespace game
