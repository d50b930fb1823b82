// The window draws only what changed: while the encounter's line is
// revealed, frames draw just the message's box over the last frame, and
// what they leave on screen is the frame a whole drawing would make.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/WindowGame.h"
#include "platform/core/Log.h"
#include "platform/sdl/Picture.h"
#include "session/SessionState.h"
#include "support/TempDir.h"

namespace {

TEST(WindowFrames, FramesDrawnInPartsShowWhatAWholeFrameWould) {
  testsupport::TempDir data("solmea-frames");
  platform::SetLogThreshold(platform::LogLevel::Error);
  game::Session() = game::SessionState{};
  app::GameOptions options;
  options.dataDir = data.Path();
  options.seed = 7;
  app::WindowGame game(options, app::WindowOptions{.offscreen = true});
  game.Game().Save().WriteFlag("StartTuF", true);
  const auto play = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      game.Frame(1.0f / 60.0f);
      game.Present();
    }
  };
  play(60 * 5);  // the title, then the battle screen standing
  // Frames run faster than the clock here; this one waits for its pictures.
  game.Draw();
  game.Present();
  game.Game().Engine().Scenes().FindHandler("Page1Go")();
  play(20);  // the next line, half revealed

  game.SaveDrawnFrame(data.Path() / "parts.png");
  game.SaveScreenshot(data.Path() / "whole.png");
  platform::SetLogThreshold(platform::LogLevel::Info);
  const platform::sdl::Picture parts = platform::sdl::ReadPicture(data.Path() / "parts.png");
  const platform::sdl::Picture whole = platform::sdl::ReadPicture(data.Path() / "whole.png");
  ASSERT_EQ(parts.width, whole.width);
  ASSERT_EQ(parts.height, whole.height);
  int differing = 0;
  for (int y = 0; y < whole.height; ++y)
    for (int x = 0; x < whole.width; ++x) {
      const platform::Color a = parts.At(x, y), b = whole.At(x, y);
      if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2)
        ++differing;
    }
  EXPECT_EQ(differing, 0);
}

}  // namespace
