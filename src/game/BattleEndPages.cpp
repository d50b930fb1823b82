#include <string>

#include "game/GameTexts.h"
#include "game/Main.h"
#include "game/MessageTemplate.h"
#include "game/SaveKeys.h"
#include "game/SessionState.h"
#include "game/StageTables.h"
#include "game/TextKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/SafeMath.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"
#include "presentation/Sound.h"
#include "services/AdMob.h"

namespace game {
namespace {

// The largest total a battle can show: 1e15 as a float, 999,999,986,991,104.
constexpr float DamageCap = 1e15f;

}  // namespace

void Main::Page9() {
  SessionState& s = Session();
  platform::Engine& engine = GetEngine();
  platform::SaveStore& save = engine.Save();

  presentation::Sound::DeleteInstance();
  PageObj01->SetActive(true);
  if (s.SumDamage >= DamageCap) s.SumDamage = DamageCap;
  const bool capped = s.SumDamage >= DamageCap;
  const std::string total = capped ? "999999999999999" : engine.Numbers().N0(s.SumDamage);
  const std::string levels = std::to_string(s.TrunLevelInt);

  if (s.HP <= 0) {
    AdsBtn->SetActive(true);
    TapAdsBtn->SetActive(false);
    // The offer promises what the reward grants: the battle's levels times the multiplier.
    const std::string offered = std::to_string(platform::SaturatingMul(s.TrunLevelInt, s.AdsRansu));
    if (auto* label = AdsText->GetComponent<platform::Label>())
      label->SetText(FillTemplate(texts_.Get(TextKeys::AdsOffer, s.EigoF), {{"levels", offered}}));
    if (s.SEF) GameOverSE->SetActive(true);
    ZibunKao01->SetActive(false);
    ZibunKao02->SetActive(true);
    const char* key = capped ? TextKeys::DefeatCapped : TextKeys::Defeat;
    ShowMessage(FillTemplate(texts_.Get(key, s.EigoF), {{"total", total}, {"levels", levels}}));
  } else {
    if (s.SEF) SucessSE->SetActive(true);
    OptionObj->SetActive(false);
    ShowMessage(
        FillTemplate(texts_.Get(TextKeys::Win, s.EigoF), {{"total", total}, {"levels", levels}}));
  }

  // Won or lost, the battle pays out; a hand-edited save cannot make it wrap.
  Write(save, SaveKeys::Lv, platform::SaturatingAdd(s.Lv, s.TrunLevelInt));
  Write(save, SaveKeys::StatusInt,
        platform::SaturatingAdd(Read(save, SaveKeys::StatusInt),
                                platform::SaturatingMul(s.TrunLevelInt, 5)));
  save.Flush();

  // Once per install: marked before it starts, so a failed request is never repeated.
  if (Read(save, SaveKeys::ReviewInt) == 0) {
    Write(save, SaveKeys::ReviewInt, 1);
    save.Flush();
    StartRoutine(GetRewiew());
  }

  RankObj->SetActive(true);

  // Half the battle ends try the interstitial, the other half renew the
  // bottom banner. An interstitial that is not ready is skipped, banner and all.
  if (engine.Rand().Range(1, 3) == 1) {
    services::AdMob::ShowInterstitial(engine);
  } else {
    services::AdMob::BannerLoad1(engine);
  }
}

void Main::Page10() {
  SessionState& s = Session();
  platform::SaveStore& save = GetEngine().Save();
  PageObj01->SetActive(true);

  const std::int32_t stage = s.TekiInt;
  auto closingLine = [&](std::int32_t character, std::int32_t slot) {
    ShowMessage(texts_.Get(EnemyTextKey(character, "closing." + std::to_string(slot)), s.EigoF));
  };
  if (HasTwoClosingLines(stage)) {
    // This enemy has two closing lines; the stage counts as cleared with the second.
    if (s.Page10TxtInt == 1) {
      closingLine(5, 1);
    } else if (s.Page10TxtInt == 2) {
      closingLine(5, 2);
      Write(save, SaveKeys::ClearInt, stage);
    }
  } else if (IsStage(stage) && s.Page10TxtInt == 1) {
    closingLine(CharacterOfStage(stage), 1);
    Write(save, SaveKeys::ClearInt, stage);
  }
  save.Flush();
}

}  // namespace game
