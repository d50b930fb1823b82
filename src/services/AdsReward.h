#pragma once

namespace platform {
class Engine;
}

namespace services {

// The reward button after a lost battle: shows the rewarded ad if one has
// loaded and may be shown; otherwise nothing happens.
void ShowRewardedAd(platform::Engine& engine);

// What watching the ad to the end pays, run by the ads service on the main
// thread: the battle's levels times the offer's multiplier, five status
// points per level, and a new battle from page 1. The next start-up of the
// ads controller then requests fresh full-screen ads.
void GrantAdReward(platform::Engine& engine);

}  // namespace services
