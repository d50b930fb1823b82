#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/text/CultureFormat.h"
#include "ranking/IScore.h"

namespace ranking {

// A duration in ticks of 100 nanoseconds.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// A duration, such as a clear time. Kept and sorted as its tick count; shown
// as the date-time that lies that long after the start of year 1, so a
// pattern such as mm:ss shows its minutes and seconds.
class TimeScore final : public IScore {
 public:
  TimeScore(Ticks time, std::optional<std::string> format, const platform::CultureFormat& culture)
      : time(time), format(std::move(format)), culture_(culture) {}

  ScoreType Type() const override { return ScoreType::Time; }
  std::string TextForDisplay() const override;
  std::string TextForSave() const override;
  double Value() const override { return static_cast<double>(time.count()); }

  const Ticks time;
  const std::optional<std::string> format;

 private:
  const platform::CultureFormat& culture_;
};

}  // namespace ranking
