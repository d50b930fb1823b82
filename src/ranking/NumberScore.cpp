#include "ranking/NumberScore.h"

namespace ranking {

std::string NumberScore::TextForDisplay() const {
  if (!format || format->empty()) return culture_.Numbers().General(score, 15);
  return culture_.Pattern(score, *format);
}

std::string NumberScore::TextForSave() const { return culture_.Numbers().General(score, 15); }

}  // namespace ranking
