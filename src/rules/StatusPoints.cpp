#include "rules/StatusPoints.h"

#include <optional>

#include "platform/core/SafeMath.h"
#include "session/SaveKeys.h"

namespace rules {
namespace {

using game::IntKey;
using game::SessionState;
namespace SaveKeys = game::SaveKeys;

// What every statistic goes back to when the points are handed back.
constexpr std::int32_t ResetValue = 10;
constexpr std::int32_t PressesToReset = 5;
constexpr std::int32_t PointsPerLevel = 5;

// The points one press spends, or nothing when the step size is not one of
// the three the screen offers or fewer points are left than a whole step.
std::optional<std::int32_t> AffordableStep(const SessionState& s) {
  const std::int32_t step = s.StatusTimes;
  if (step != 5 && step != 50 && step != 500) return std::nullopt;
  if (s.StatusInt < step) return std::nullopt;
  return step;
}

void SpendStep(SessionState& s, platform::ValueStore& save, std::int32_t step) {
  s.StatusInt -= step;
  Write(save, SaveKeys::StatusInt, s.StatusInt);
  save.Flush();
}

IntKey KeyOf(Statistic statistic) {
  switch (statistic) {
    case Statistic::HP: return SaveKeys::HP;
    case Statistic::STM: return SaveKeys::STM;
    case Statistic::STR: return SaveKeys::STR;
    case Statistic::AGI: return SaveKeys::AGI;
    case Statistic::LUC: return SaveKeys::LUC;
  }
  return SaveKeys::HP;
}

// STR, AGI and LUC have a session copy that changes together with the key;
// HP and STM live only in the save: the battle values in the session are
// the current fight's and take the new statistic when the next one begins.
std::int32_t* SessionCopy(SessionState& s, Statistic statistic) {
  switch (statistic) {
    case Statistic::STR: return &s.STR;
    case Statistic::AGI: return &s.AGI;
    case Statistic::LUC: return &s.LUC;
    default: return nullptr;
  }
}

}  // namespace

void RaiseStatistic(SessionState& s, platform::ValueStore& save, Statistic statistic) {
  const std::optional<std::int32_t> step = AffordableStep(s);
  if (!step) return;
  const IntKey key = KeyOf(statistic);
  // Hand-edited saves can hold anything; saturate rather than overflow.
  if (std::int32_t* copy = SessionCopy(s, statistic)) {
    *copy = platform::SaturatingAdd(*copy, *step);
    Write(save, key, *copy);
  } else {
    Write(save, key, platform::SaturatingAdd(Read(save, key), *step));
  }
  SpendStep(s, save, *step);
}

void ChooseStep(SessionState& s, platform::ValueStore& save, std::int32_t step) {
  Write(save, SaveKeys::StatusTimes, step);
  s.StatusTimes = step;
  save.Flush();
}

// The count is the session's and starts over at every scene start, so the
// five presses must come in one stay on the screen. The reset stays one-time
// because the display hides the button for good once "StReset" is saved.
void PressReset(SessionState& s, platform::ValueStore& save) {
  s.StResetInt = platform::SaturatingAdd(s.StResetInt, 1);
  if (s.StResetInt < PressesToReset) return;

  s.StReset = true;
  // Each statistic together with its key, in the screen's order; this also
  // sets the current fight's HP and STM, and a battle in progress goes on with them.
  struct Field {
    std::int32_t& field;
    IntKey key;
  };
  for (const Field& stat :
       {Field{s.HP, SaveKeys::HP}, Field{s.STM, SaveKeys::STM}, Field{s.STR, SaveKeys::STR},
        Field{s.AGI, SaveKeys::AGI}, Field{s.LUC, SaveKeys::LUC}}) {
    stat.field = ResetValue;
    Write(save, stat.key, ResetValue);
  }
  s.StatusInt = platform::SaturatingMul(Read(save, SaveKeys::Lv), PointsPerLevel);
  Write(save, SaveKeys::StatusInt, s.StatusInt);
  Write(save, SaveKeys::StReset, true);
  save.Flush();
}

}  // namespace rules
