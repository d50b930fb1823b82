#include "rules/BattleEndRules.h"

#include "platform/core/SafeMath.h"
#include "session/SaveKeys.h"
#include "session/StageTables.h"
#include "session/TextKeys.h"

namespace rules {
namespace {

namespace SaveKeys = game::SaveKeys;
namespace TextKeys = game::TextKeys;

// The largest total a battle can show: 1e15 as a float, 999,999,986,991,104.
constexpr float DamageCap = 1e15f;

}  // namespace

BattleEnd EndBattle(game::SessionState& s, platform::ValueStore& save, platform::Random& dice) {
  BattleEnd end;
  if (s.SumDamage >= DamageCap) s.SumDamage = DamageCap;
  end.capped = s.SumDamage >= DamageCap;
  end.total = s.SumDamage;
  end.levels = s.TrunLevelInt;
  end.won = s.HP > 0;
  if (end.won) {
    end.messageKey = TextKeys::Win;
    end.sound = Sound::Victory;
  } else {
    end.offeredLevels = platform::SaturatingMul(s.TrunLevelInt, s.AdsRansu);
    end.messageKey = end.capped ? TextKeys::DefeatCapped : TextKeys::Defeat;
    end.sound = Sound::Defeat;
    end.face = Face::Hit;
  }

  // Won or lost, the battle pays out; a hand-edited save cannot make it wrap.
  end.level = platform::SaturatingAdd(s.Lv, s.TrunLevelInt);
  end.statusPoints = platform::SaturatingAdd(Read(save, SaveKeys::StatusInt),
                                             platform::SaturatingMul(s.TrunLevelInt, 5));
  Write(save, SaveKeys::Lv, end.level);
  Write(save, SaveKeys::StatusInt, end.statusPoints);
  save.Flush();

  // Once per install: marked before it is asked, so a failed request is never repeated.
  if (Read(save, SaveKeys::ReviewInt) == 0) {
    Write(save, SaveKeys::ReviewInt, 1);
    save.Flush();
    end.asksForReview = true;
  }

  end.triesInterstitial = dice.Range(1, 3) == 1;
  return end;
}

Closing Close(game::SessionState& s, platform::ValueStore& save) {
  const std::int32_t stage = s.TekiInt;
  Closing closing;
  if (game::HasTwoClosingLines(stage)) {
    // This enemy has two closing lines; the stage counts as cleared with the second.
    if (s.Page10TxtInt == 1 || s.Page10TxtInt == 2)
      closing = {game::CharacterOfStage(stage), s.Page10TxtInt, s.Page10TxtInt == 2};
  } else if (game::IsStage(stage) && s.Page10TxtInt == 1) {
    closing = {game::CharacterOfStage(stage), 1, true};
  }
  if (closing.cleared) Write(save, SaveKeys::ClearInt, stage);
  save.Flush();
  return closing;
}

std::int32_t TakeAdReward(game::SessionState& s, platform::ValueStore& save) {
  // Saved values can be edited by hand, so the sums saturate instead of wrapping.
  const std::int32_t levels = platform::SaturatingMul(s.TrunLevelInt, s.AdsRansu);
  Write(save, SaveKeys::Lv, platform::SaturatingAdd(s.Lv, levels));
  Write(
      save, SaveKeys::StatusInt,
      platform::SaturatingAdd(Read(save, SaveKeys::StatusInt), platform::SaturatingMul(levels, 5)));
  save.Flush();
  s.PageInt = 1;
  return levels;
}

double BattleScore(float total) {
  return total >= DamageCap ? MaxBattleScore : static_cast<double>(total);
}

}  // namespace rules
