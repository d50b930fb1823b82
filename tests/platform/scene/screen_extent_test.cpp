// Where the host's screen reaches around the game's box: whole reference
// pixels, and always the box at least.
#include "platform/scene/ScreenExtent.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using platform::ScreenRect;

TEST(ScreenExtent, HoldsTheGamesBoxInWholeReferencePixels) {
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* screen;
    ScreenRect told, kept;
  };
  for (const Case& c : {
           Case{"none told", platform::ReferenceScreen, platform::ReferenceScreen},
           // 720 x 1280 at a scale of 2/3: float rounding around the box.
           Case{"the box, a hair out",
                {0.0f, 0.0f, 1080.00006f, 1919.9999f},
                platform::ReferenceScreen},
           Case{"bands above and below",
                {0.0f, -208.4f, 1080.0f, 2337.4f},
                {0.0f, -208.0f, 1080.0f, 2337.0f}},
           Case{"bands beside",
                {-300.5f, 0.0f, 1681.0f, 1920.0f},
                {-300.0f, 0.0f, 1680.0f, 1920.0f}},
           Case{"a screen inside the box",
                {100.0f, 100.0f, 500.0f, 500.0f},
                platform::ReferenceScreen},
           Case{"not a number", {NaN, 0.0f, 1080.0f, 1920.0f}, platform::ReferenceScreen},
       }) {
    platform::ScreenExtent extent;
    extent.Set(c.told);
    EXPECT_EQ(extent.Area(), c.kept) << c.screen;
  }
}

}  // namespace
