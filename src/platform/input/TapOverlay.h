#pragma once

#include <cstdint>

namespace platform {

// Something drawn over every scene that no scene holds and that takes the
// taps on it, such as an ad banner. The input asks it before the scenes, so
// a tap on it never reaches what lies underneath.
class TapOverlay {
 public:
  static constexpr std::uint64_t None = 0;

  virtual ~TapOverlay() = default;
  // Which of its parts lies at (x, y) in reference pixels, or None. A part
  // keeps its id while it is shown, so a press and a release can be matched.
  virtual std::uint64_t PartAt(float x, float y) const = 0;
  virtual void TapPart(std::uint64_t part) = 0;
};

}  // namespace platform
