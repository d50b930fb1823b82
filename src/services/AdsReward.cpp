#include "services/AdsReward.h"

#include "platform/core/Engine.h"
#include "rules/BattleEndRules.h"
#include "rules/Journal.h"
#include "services/AdMob.h"
#include "services/JournalRecorder.h"
#include "session/SceneNames.h"
#include "session/SessionState.h"

namespace services {

void ShowRewardedAd(platform::Engine& engine) {
  platform::ads::RewardedAd* ad = AdMob::RewardedAd1.get();
  if (!ad || !ad->CanShowAd()) return;
  // The reward item the service passes is not ours to use.
  ad->Show([&engine](const platform::ads::Reward&) { GrantAdReward(engine); });
  // The next one loads while this one plays, so the next defeat's offer works.
  AdMob::RewardLoading(engine);
}

void GrantAdReward(platform::Engine& engine) {
  AdMob::AdsInt = 0;
  Record(rules::JournalEvent::AdReward);
  AdMob::EarnedLevels = rules::TakeAdReward(game::Session(), engine.Save());
  engine.Scenes().LoadScene(game::SceneNames::Main);
}

}  // namespace services
