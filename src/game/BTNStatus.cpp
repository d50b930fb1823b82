// The status screen's handlers: spending points on the five statistics,
// choosing the step size, and the one-time reset.
#include <cstdint>
#include <optional>

#include "game/BTN.h"
#include "platform/core/Engine.h"
#include "platform/core/SafeMath.h"
#include "platform/scene/FieldBinder.h"
#include "session/SaveKeys.h"
#include "session/SessionState.h"

namespace game {
namespace {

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

void SpendStep(platform::SaveStore& save, std::int32_t step) {
  SessionState& s = Session();
  s.StatusInt -= step;
  Write(save, SaveKeys::StatusInt, s.StatusInt);
  save.Flush();
}

// HP and STM live only in the save: the battle values in the session are
// the current fight's and take the new statistic when the next one begins.
void RaiseSavedStatistic(platform::SaveStore& save, IntKey key) {
  const std::optional<std::int32_t> step = AffordableStep(Session());
  if (!step) return;
  // Hand-edited saves can hold anything; saturate rather than overflow.
  Write(save, key, platform::SaturatingAdd(Read(save, key), *step));
  SpendStep(save, *step);
}

// STR, AGI and LUC have a session copy that changes together with the key.
void RaiseStatistic(platform::SaveStore& save, std::int32_t& statistic, IntKey key) {
  const std::optional<std::int32_t> step = AffordableStep(Session());
  if (!step) return;
  statistic = platform::SaturatingAdd(statistic, *step);
  Write(save, key, statistic);
  SpendStep(save, *step);
}

void ChooseStep(platform::SaveStore& save, std::int32_t step) {
  Write(save, SaveKeys::StatusTimes, step);
  Session().StatusTimes = step;
  save.Flush();
}

}  // namespace

void BTN::DescribeStatus(platform::FieldBinder& b) {
  b.Handler("StatusHP", [this] { StatusHP(); });
  b.Handler("StatusSTM", [this] { StatusSTM(); });
  b.Handler("StatusSTR", [this] { StatusSTR(); });
  b.Handler("StatusAGI", [this] { StatusAGI(); });
  b.Handler("StatusLUC", [this] { StatusLUC(); });
  b.Handler("StatusTimes5", [this] { StatusTimes5(); });
  b.Handler("StatusTimes50", [this] { StatusTimes50(); });
  b.Handler("StatusTimes500", [this] { StatusTimes500(); });
  b.Handler("StResetGo", [this] { StResetGo(); });
}

void BTN::StatusHP() { RaiseSavedStatistic(GetEngine().Save(), SaveKeys::HP); }
void BTN::StatusSTM() { RaiseSavedStatistic(GetEngine().Save(), SaveKeys::STM); }
void BTN::StatusSTR() { RaiseStatistic(GetEngine().Save(), Session().STR, SaveKeys::STR); }
void BTN::StatusAGI() { RaiseStatistic(GetEngine().Save(), Session().AGI, SaveKeys::AGI); }
void BTN::StatusLUC() { RaiseStatistic(GetEngine().Save(), Session().LUC, SaveKeys::LUC); }

void BTN::StatusTimes5() { ChooseStep(GetEngine().Save(), 5); }
void BTN::StatusTimes50() { ChooseStep(GetEngine().Save(), 50); }
void BTN::StatusTimes500() { ChooseStep(GetEngine().Save(), 500); }

// The count is the session's and starts over at every scene start, so the
// five presses must come in one stay on the screen. The reset stays one-time
// because the display hides the button for good once "StReset" is saved.
void BTN::StResetGo() {
  SessionState& s = Session();
  s.StResetInt = platform::SaturatingAdd(s.StResetInt, 1);
  if (s.StResetInt < PressesToReset) return;

  platform::SaveStore& save = GetEngine().Save();
  s.StReset = true;
  // Each statistic together with its key, in the screen's order; this also
  // sets the current fight's HP and STM, and a battle in progress goes on with them.
  struct Statistic {
    std::int32_t& field;
    IntKey key;
  };
  for (const Statistic& stat : {Statistic{s.HP, SaveKeys::HP}, Statistic{s.STM, SaveKeys::STM},
                                Statistic{s.STR, SaveKeys::STR}, Statistic{s.AGI, SaveKeys::AGI},
                                Statistic{s.LUC, SaveKeys::LUC}}) {
    stat.field = ResetValue;
    Write(save, stat.key, ResetValue);
  }
  s.StatusInt = platform::SaturatingMul(Read(save, SaveKeys::Lv), PointsPerLevel);
  Write(save, SaveKeys::StatusInt, s.StatusInt);
  Write(save, SaveKeys::StReset, true);
  save.Flush();
}

}  // namespace game
