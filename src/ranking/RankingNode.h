#pragma once

#include "platform/scene/Component.h"

namespace platform {
class Label;
}

namespace ranking {

// One row of the ranking board: its rank, the player's name and the score.
// The board fills the labels; the row template decides how they look.
class RankingNode final : public platform::Component {
 public:
  void Describe(platform::FieldBinder& binder) override;

  platform::Label* NoText = nullptr;
  platform::Label* NameText = nullptr;
  platform::Label* ScoreText = nullptr;
};

}  // namespace ranking
