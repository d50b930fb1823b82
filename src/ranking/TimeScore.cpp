#include "ranking/TimeScore.h"

namespace ranking {

std::string TimeScore::TextForDisplay() const {
  if (!format || format->empty()) return culture_.DateTime(time.count());
  return culture_.DateTime(time.count(), *format);
}

std::string TimeScore::TextForSave() const { return culture_.Numbers().Integer(time.count()); }

}  // namespace ranking
