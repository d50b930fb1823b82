#pragma once

#include <cstdint>

namespace platform {

// Counts changes to what a frame shows: an object shown, hidden, moved,
// recoloured, made or destroyed, a component switched on or off, a label's
// text or mesh rebuilt, a button enabled, an input's text, a scene loaded or
// unloaded. A renderer that saw the same revision last time would draw the
// same frame again, and need not. Counting too much only costs a frame;
// every writer of drawn state must count.
class ChangeTracker {
 public:
  void Touch() { ++revision_; }
  std::uint64_t Revision() const { return revision_; }

 private:
  std::uint64_t revision_ = 1;
};

}  // namespace platform
