// Pages 9 and 10, the end of a battle and the defeated enemy's closing
// lines, as the screen shows them; the payout and the clear are in
// rules/BattleEndRules.h.
#include <string>

#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"
#include "presentation/Sound.h"
#include "rules/BattleEndRules.h"
#include "services/AdMob.h"
#include "session/GameTexts.h"
#include "session/MessageTemplate.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace game {

void Main::Page9() {
  SessionState& s = Session();
  platform::Engine& engine = GetEngine();
  const rules::BattleEnd end = rules::EndBattle(s, engine.Save(), Dice());

  presentation::Sound::DeleteInstance();
  PageObj01->SetActive(true);
  const std::string total = end.capped ? "999999999999999" : engine.Numbers().N0(end.total);
  const std::string levels = std::to_string(end.levels);
  if (!end.won) {
    AdsBtn->SetActive(true);
    TapAdsBtn->SetActive(false);
    // The offer promises what the reward grants.
    if (auto* label = AdsText->GetComponent<platform::Label>())
      label->SetText(FillTemplate(texts_.Get(TextKeys::AdsOffer, s.EigoF),
                                  {{"levels", std::to_string(end.offeredLevels)}}));
  }
  PlaySound(end.sound);
  ShowFace(end.face);
  if (end.won) OptionObj->SetActive(false);
  ShowMessage(
      FillTemplate(texts_.Get(end.messageKey, s.EigoF), {{"total", total}, {"levels", levels}}));

  if (end.asksForReview) StartRoutine(GetRewiew());
  RankObj->SetActive(true);

  // An interstitial that is not ready is skipped, banner and all.
  if (end.triesInterstitial) {
    services::AdMob::ShowInterstitial(engine);
  } else {
    services::AdMob::BannerLoad1(engine);
  }
}

void Main::Page10() {
  SessionState& s = Session();
  PageObj01->SetActive(true);
  const rules::Closing closing = rules::Close(s, GetEngine().Save());
  if (closing.line > 0)
    ShowMessage(texts_.Get(
        EnemyTextKey(closing.character, "closing." + std::to_string(closing.line)), s.EigoF));
}

}  // namespace game
