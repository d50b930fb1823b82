// The screen fade: black with an alpha that follows the time since its start.
#include "presentation/FadeOut.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/GameObject.h"
#include "support/EngineHarness.h"

namespace {

struct Step {
  float alpha;
  std::uint8_t surfaceAlpha;
};

TEST(FadeOut, AlphaFollowsTheTimeSinceStartAndStopsOnceItReachesOne) {
  struct Case {
    const char* what;
    float frame;
    std::vector<Step> steps;  // after the start frame, then after each further frame
  };
  const Case cases[] = {
      {"half way at 0.25 s of 0.5 s",
       1.0f / 16.0f,
       {{0, 0},
        {0.125f, 32},
        {0.25f, 64},
        {0.375f, 96},
        {0.5f, 128},
        {0.625f, 159},
        {0.75f, 191},
        {0.875f, 223},
        {1, 255},
        {1, 255}}},
      {"a step past 1 is kept", 0.3f, {{0, 0}, {0.6f, 153}, {1.2f, 255}, {1.2f, 255}}},
  };
  for (const Case& c : cases) {
    testsupport::EngineHarness harness;
    harness.Registry().Register<presentation::FadeOut>("FadeOut");
    harness.Library().Add("T", R"({"objects": [
        {"name": "Screen", "box": [0, 0, 1080, 1920], "color": "#FFFFFF"},
        {"name": "Fade", "components": [{"type": "FadeOut",
          "fields": {"fadeObj": "Screen", "fadeTime": 0.5}}]}]})");
    harness.Scenes().LoadScene("T");
    harness.Tick(c.frame);
    auto& fade = *harness.Scenes().Find("Fade")->GetComponent<presentation::FadeOut>();
    const platform::Color& surface = harness.Scenes().Find("Screen")->GetLayout().color;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      if (i > 0) harness.Tick(c.frame);
      EXPECT_NEAR(fade.alpha.a, c.steps[i].alpha, 1e-5) << c.what << ", step " << i;
      EXPECT_EQ(surface, (platform::Color{0, 0, 0, c.steps[i].surfaceAlpha}))
          << c.what << ", step " << i;
    }
  }
}

}  // namespace
