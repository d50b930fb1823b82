#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/text/CultureFormat.h"
#include "ranking/IScore.h"
#include "ranking/ScoreType.h"

namespace ranking {

// The settings of one ranking board, as authored in the board list: its
// name, the store class of its records, the kind of score and which scores
// rank first, and how scores look. A new record has these defaults.
struct RankingInfo {
  std::string BoardName = "ハイスコアランキング";
  std::string ClassName = "HiScore";
  ScoreType Type = ScoreType::Number;
  ScoreOrder Order = ScoreOrder::OrderByAscending;
  std::optional<std::string> CustomFormat;

  // Rebuilds a score of this board's kind from a stored text, carrying the
  // board's format. None, after a warning, for a text that does not read.
  std::shared_ptr<const IScore> BuildScore(const std::string& scoreText,
                                           const platform::CultureFormat& culture) const;
};

}  // namespace ranking
