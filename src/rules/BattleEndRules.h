#pragma once

#include <cstdint>

#include "platform/core/Random.h"
#include "platform/storage/SaveStore.h"
#include "rules/BattleOutcome.h"
#include "session/SessionState.h"

namespace rules {

// Page 9, the end of a battle, won or lost.
struct BattleEnd {
  bool won = false;
  // The total reached the largest a battle can show (1e15 as a float).
  bool capped = false;
  float total = 0.0f;
  std::int32_t levels = 0;
  // What the rewarded ad offers after a defeat: the levels times AdsRansu.
  std::int32_t offeredLevels = 0;
  const char* messageKey = nullptr;
  Sound sound = Sound::None;
  Face face = Face::Unchanged;
  // The payout written to the save: the new level and the status points.
  std::int32_t level = 0;
  std::int32_t statusPoints = 0;
  // The first battle end of an install asks for a review, once.
  bool asksForReview = false;
  // Half the battle ends try the interstitial ad, the other half renew the
  // bottom banner.
  bool triesInterstitial = false;
};

// Caps the total, pays the battle's levels and status points into the save
// (flushed), marks the review asked for (flushed again), then one draw
// chooses the ad.
BattleEnd EndBattle(game::SessionState& s, platform::ValueStore& save, platform::Random& dice);

// Page 10, the defeated enemy's closing lines: the line to show (0 for
// none) of which character, and whether the stage counts as cleared with it
// (written to the save, flushed).
struct Closing {
  std::int32_t character = 0;
  std::int32_t line = 0;
  bool cleared = false;
};
Closing Close(game::SessionState& s, platform::ValueStore& save);

// The rewarded ad watched to its end after a defeat: the battle's levels
// times AdsRansu, with their status points, paid into the save (flushed);
// the next battle begins. Returns the levels paid.
std::int32_t TakeAdReward(game::SessionState& s, platform::ValueStore& save);

// The score a battle's total makes on the board: from the float nearest
// 10^15 on, the largest the board takes, so its text never turns to
// exponent form.
double BattleScore(float total);
inline constexpr double MaxBattleScore = 999999999999999.0;

}  // namespace rules
