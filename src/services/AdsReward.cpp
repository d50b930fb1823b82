#include "services/AdsReward.h"

#include "platform/core/Engine.h"
#include "platform/core/SafeMath.h"
#include "services/AdMob.h"
#include "session/SaveKeys.h"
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
  game::SessionState& s = game::Session();
  platform::SaveStore& save = engine.Save();
  // Saved values can be edited by hand, so the sums saturate instead of wrapping.
  const std::int32_t levels = platform::SaturatingMul(s.TrunLevelInt, s.AdsRansu);
  game::Write(save, game::SaveKeys::Lv, platform::SaturatingAdd(s.Lv, levels));
  game::Write(save, game::SaveKeys::StatusInt,
              platform::SaturatingAdd(game::Read(save, game::SaveKeys::StatusInt),
                                      platform::SaturatingMul(levels, 5)));
  save.Flush();
  AdMob::EarnedLevels = levels;
  s.PageInt = 1;
  engine.Scenes().LoadScene(game::SceneNames::Main);
}

}  // namespace services
