// Nothing shows for one frame only: every transition of the game is played
// on the window without a display, each shown frame is read back, and no
// frame may differ from the frames on both sides of it while those two are
// the same (a panel drawn in its scene data's look before its start, a
// message drawn whole before its reveal).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/WindowGame.h"
#include "platform/core/Log.h"
#include "platform/sdl/Picture.h"
#include "support/NewProcess.h"
#include "support/TempDir.h"

namespace {

struct Transitions {
  const char* name;
  // Driver commands, one a line, played from a fresh install.
  const char* script;
};

const Transitions Cases[] = {
    {"title, tutorial, first lines",
     "wait 3.5\n"
     "wait 0.5\n"
     "tap StartTu\n"
     "wait 1\n"
     "tap Page1Go\n"
     "wait 2\n"},
    {"each command's pages, the option panel and the status screen",
     "save StartTuF true\n"
     "save ReviewInt 1\n"
     "save StatusInt 20\n"
     "wait 3.7\n"
     "press OptionBtn\n"
     "wait 0.5\n"
     "press OptionCloseBtn\n"
     "wait 0.5\n"
     "press StatusBtn\n"
     "wait 0.5\n"
     "tap StatusSTR\n"
     "wait 0.3\n"
     "press StatusBackBtn\n"
     "wait 0.5\n"
     "tap TujoATK\n"
     "wait 3\n"
     "tap Page1Go\n"
     "wait 3\n"
     "tap Page1Go\n"
     "wait 1\n"
     "tap BogyoGo\n"
     "wait 3\n"
     "tap Page1Go\n"
     "wait 3\n"
     "tap Page1Go\n"
     "wait 1\n"
     "tap KaihiGo\n"
     "wait 3\n"
     "tap Page1Go\n"
     "wait 3\n"
     "tap Page1Go\n"
     "wait 1\n"
     "tap SkillGo\n"
     "wait 3\n"
     "tap Page1Go\n"
     "wait 3\n"},
    {"a won battle's end, the review request, the ranking and the gallery",
     "save StartTuF true\n"
     "wait 3.7\n"
     "tap Page1Go\n"
     "wait 0.5\n"
     "tap Page1Go\n"
     "wait 0.5\n"
     "set TekiHP 0\n"
     "tap TujoATK\n"
     "wait 0.5\n"
     "tap Page1Go\n"
     "wait 6\n"
     "tap ReviewNotNow\n"
     "wait 1\n"
     "tap OnlineSend\n"
     "wait 2\n"
     "tap OnCloseButtonClick\n"
     "wait 1\n"
     "save ClearInt 3\n"
     "press OptionBtn\n"
     "wait 0.5\n"
     "tap GallaryGo\n"
     "wait 1\n"
     "tap GallaryBtn01\n"
     "wait 0.5\n"
     "tap GallaryHukuBtn\n"
     "wait 0.5\n"
     "tap GallaryBack\n"
     "wait 4\n"},
    {"a lost battle's rewarded ad, its reward and the full-screen ad",
     "save StartTuF true\n"
     "save ReviewInt 1\n"
     "wait 3.7\n"
     "tap Page1Go\n"
     "wait 0.5\n"
     "tap Page1Go\n"
     "wait 0.5\n"
     "set HP 0\n"
     "tap TujoATK\n"
     "wait 0.5\n"
     "tap Page1Go\n"
     "wait 1.5\n"
     "tap AdsReward\n"
     "wait 5.2\n"
     "tap HouseAdClose\n"
     "wait 4\n"
     "tap Page1Go\n"
     "wait 0.5\n"
     "tap Page1Go\n"
     "wait 0.5\n"
     "set HP 0\n"
     "tap TujoATK\n"
     "wait 0.5\n"
     "tap Page1Go\n"
     "wait 4\n"},
};

// FNV-1a over the pixels: equal frames hash equal, and a frame that differs
// does so in practice too.
std::uint64_t Fingerprint(const platform::sdl::Picture& frame) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const platform::Color& c : frame.pixels) {
    const std::uint32_t packed = (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) |
                                 (std::uint32_t{c.b} << 8) | std::uint32_t{c.a};
    hash = (hash ^ packed) * 1099511628211ull;
  }
  return hash;
}

struct ShownFrame {
  std::uint64_t fingerprint;
  std::string command;  // the script line whose frames it belongs to
};

std::vector<ShownFrame> PlayAndWatch(const Transitions& transitions, const char* language) {
  testsupport::NewProcess fresh;
  testsupport::TempDir data("solmea-one-frame");
  app::GameOptions options;
  options.dataDir = data.Path();
  options.seed = 7;
  options.services.language = language;
  // A small window: a flash covers much of it, and reading each frame back is cheap.
  app::WindowGame game(options, app::WindowOptions{.width = 360, .height = 640, .offscreen = true});
  std::vector<ShownFrame> frames;
  std::istringstream lines(transitions.script);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream command(line);
    std::ostringstream out, err;
    // Each frame drawn again whole with all its pictures: a picture that a
    // loaded machine makes a frame late is not what this looks for.
    const int status = game.Play(command, out, err, [&] {
      game.Draw();
      frames.push_back({Fingerprint(game.ReadDrawnFrame()), line});
    });
    EXPECT_EQ(status, 0) << transitions.name << ": " << line << ": " << err.str();
  }
  return frames;
}

TEST(OneFrame, NoTransitionShowsAFrameForOneFrameOnly) {
  platform::SetLogThreshold(platform::LogLevel::Error);
  for (const char* language : {"ja_JP", "en_US"})
    for (const Transitions& transitions : Cases) {
      SCOPED_TRACE(language);
      const std::vector<ShownFrame> frames = PlayAndWatch(transitions, language);
      ASSERT_GT(frames.size(), 60u) << transitions.name;
      for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
        const bool flash = frames[i].fingerprint != frames[i - 1].fingerprint &&
                           frames[i + 1].fingerprint == frames[i - 1].fingerprint;
        EXPECT_FALSE(flash) << transitions.name << ": frame " << i << " (during \""
                            << frames[i].command << "\") shows for one frame only";
      }
    }
  platform::SetLogThreshold(platform::LogLevel::Info);
}

}  // namespace
