#pragma once

#include <cstdint>

#include "platform/storage/ValueStore.h"
#include "session/SessionState.h"

// The status screen's rules: spending points on the five statistics,
// choosing the step size, and the one-time reset that takes five presses.
namespace rules {

enum class Statistic { HP, STM, STR, AGI, LUC };

// One step of points into the statistic, when a whole step is left.
void RaiseStatistic(game::SessionState& s, platform::ValueStore& save, Statistic statistic);
// The step size; the screen offers 5, 50 and 500.
void ChooseStep(game::SessionState& s, platform::ValueStore& save, std::int32_t step);
// One press of the reset; the fifth of one stay on the screen hands every
// point back.
void PressReset(game::SessionState& s, platform::ValueStore& save);

}  // namespace rules
