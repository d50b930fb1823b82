#pragma once

#include <optional>
#include <string>

#include "platform/text/CultureFormat.h"
#include "ranking/IScore.h"

namespace ranking {

// A plain number, such as the total damage of a battle. Shown in the general
// decimal text of 15 significant digits, or in the board's numeric pattern.
// The culture is the device's, held by the engine, which outlives scores.
class NumberScore final : public IScore {
 public:
  NumberScore(double score, std::optional<std::string> format,
              const platform::CultureFormat& culture)
      : score(score), format(std::move(format)), culture_(culture) {}

  ScoreType Type() const override { return ScoreType::Number; }
  std::string TextForDisplay() const override;
  std::string TextForSave() const override;
  double Value() const override { return score; }

  const double score;
  const std::optional<std::string> format;

 private:
  const platform::CultureFormat& culture_;
};

}  // namespace ranking
