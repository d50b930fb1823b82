// The desktop's mixer as the window opens it: from its module, on SDL's
// dummy device, reporting through the game's own log.
#include "platform/sdl/Speakers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/LogWatch.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

TEST(SpeakersTest, TheModulesMixerPlaysAndReportsThroughTheGamesLog) {
  testsupport::ScopedEnv env;
  env.Set("SDL_AUDIODRIVER", "dummy");
  testsupport::TempDir assets;
  std::filesystem::create_directories(assets.Path() / "audio");
  // Text without a RIFF header cannot be decoded, so both Plays below fail on a file that does
  // exist.
  std::ofstream(assets.Path() / "audio" / "broken.wav") << "not a wave file";

  auto speakers = platform::sdl::OpenSpeakers(assets.Path(), "");
  ASSERT_NE(speakers, nullptr);
  const auto first = speakers->Play("audio/broken.wav", false);
  const auto second = speakers->Play("audio/broken.wav", false);
  // A clip that fails still gets a handle of its own: not zero, and not shared with the next
  // failure.
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  speakers->Stop(first);
  int reports = 0;
  // Counting the lines, not just finding one, makes a missing report (0) and a repeated one (2)
  // both fail.
  for (const testsupport::LoggedLine& line : testsupport::LoggedLines())
    if (line.level == platform::LogLevel::Warning &&
        line.message.find("cannot play audio/broken.wav") != std::string::npos)
      ++reports;
  EXPECT_EQ(reports, 1) << "reported once, in the game's log";
}

}  // namespace
