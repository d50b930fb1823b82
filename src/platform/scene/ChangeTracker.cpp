/*
 * Lists objects that changed within their own box, without duplicates; the seventeenth distinct
 * one turns the list into a whole-frame change.
 */
#include "platform/scene/ChangeTracker.h"

#include <algorithm>

namespace platform {

void ChangeTracker::TouchWithin(const GameObject& object) {
  ++revision_;
  if (everywhere_) return;
  if (std::find(within_.begin(), within_.end(), &object) != within_.end()) return;
  if (within_.size() == MostBoxes) {
    Touch();
    within_.clear();
    return;
  }
  within_.push_back(&object);
}

}  // namespace platform
