#pragma once

#include <string>

#include "ranking/ScoreType.h"

namespace ranking {

// A score as it travels between the game, the board and the data store: its
// kind, the text shown in labels, a text it can be rebuilt from, and the
// number the store keeps and boards sort by. Scores never change once made.
class IScore {
 public:
  virtual ~IScore() = default;

  virtual ScoreType Type() const = 0;
  virtual std::string TextForDisplay() const = 0;
  virtual std::string TextForSave() const = 0;
  virtual double Value() const = 0;
};

}  // namespace ranking
