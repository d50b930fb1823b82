// Screenshots made by the real renderer without a display: each checks that
// the frame is not blank and that text and pictures show where the scene's
// layout puts them, without comparing against stored images.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "app/HeadlessDriver.h"
#include "platform/scene/LayoutMath.h"
#include "platform/sdl/Picture.h"
#include "platform/ui/Label.h"
#include "support/GameHarness.h"
#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

using platform::Color;
using platform::ScreenRect;
using platform::sdl::Picture;

enum class Drawn { Text, Picture };

struct Expect {
  const char* object;
  Drawn drawn;
};

struct ShotCase {
  const char* name;
  const char* script;
  std::vector<Expect> expects;
};

// Where the objects are once the script has run: the same script played in
// this process, whose layout is the one the renderer was given.
std::map<std::string, std::pair<ScreenRect, Color>> PlaceObjects(
    const std::string& script, const std::vector<Expect>& expects) {
  testsupport::GameHarness game(7);
  std::ostringstream out, err;
  app::HeadlessDriver driver(game.App(), out, err);
  std::istringstream in(script);
  EXPECT_EQ(driver.Run(in, false), 0) << err.str();
  std::map<std::string, std::pair<ScreenRect, Color>> placed;
  for (const Expect& e : expects) {
    platform::GameObject& object = game.Object(e.object);
    EXPECT_TRUE(object.IsShown()) << e.object << " is not shown after the script";
    const auto* label = object.GetComponent<platform::Label>();
    placed[e.object] = {platform::ScreenRectOf(object),
                        label ? label->TextColor() : object.GetLayout().color};
  }
  return placed;
}

// The part of the screenshot under a rectangle of reference pixels.
struct Area {
  int x0, y0, x1, y1;
};
Area AreaOf(const Picture& shot, const ScreenRect& r) {
  const float scale = static_cast<float>(shot.width) / platform::Layout::ReferenceWidth;
  auto clampX = [&](float v) { return std::clamp(static_cast<int>(v * scale), 0, shot.width); };
  auto clampY = [&](float v) { return std::clamp(static_cast<int>(v * scale), 0, shot.height); };
  return {clampX(r.x), clampY(r.y), clampX(r.x + r.width), clampY(r.y + r.height)};
}

int Distance(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Text shows as pixels of the label's colour inside its box.
double ShareInColour(const Picture& shot, const Area& area, const Color& colour) {
  int near = 0, all = 0;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x, ++all)
      if (Distance(shot.At(x, y), colour) < 60) ++near;
  return all == 0 ? 0.0 : static_cast<double>(near) / all;
}

// A picture shows as detail: brightness that varies across its box.
double BrightnessSpread(const Picture& shot, const Area& area) {
  double sum = 0.0, squares = 0.0;
  int n = 0;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x, ++n) {
      const Color& c = shot.At(x, y);
      const double v = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
      sum += v;
      squares += v * v;
    }
  if (n == 0) return 0.0;
  const double mean = sum / n;
  return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

std::size_t DistinctColours(const Picture& shot) {
  std::set<std::uint32_t> colours;
  for (const Color& c : shot.pixels)
    colours.insert((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
  return colours.size();
}

TEST(Screenshot, ScenesDrawTextAndPicturesWhereTheLayoutPutsThem) {
  const std::vector<ShotCase> cases = {
      // The title's lettering is a picture; its label stays for the layout.
      {"title", "wait 1\n", {{"TitleTxt", Drawn::Picture}, {"TitleBackground", Drawn::Picture}}},
      {"encounter",
       "save StartTuF true\nwait 3.2\nwait 2\n",
       {{"Kyara11", Drawn::Picture}, {"MainTxt", Drawn::Text}, {"LvTxt", Drawn::Text}}},
      {"status screen",
       "save StartTuF true\nwait 3.2\npress StatusBtn\nwait 0.2\n",
       {{"StatusTitle", Drawn::Text}, {"StatusTxt", Drawn::Text}}},
  };
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir data, work;
    const auto file = work.Path() / "shot.png";
    auto run = testsupport::Play(data.Path(), c.script, {.screenshot = file});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture shot = platform::sdl::ReadPicture(file);
    EXPECT_EQ(shot.width * 16, shot.height * 9) << "the frame keeps the portrait 9:16 shape";
    EXPECT_GT(DistinctColours(shot), 200u) << "a blank or flat frame";

    for (const auto& [name, where] : PlaceObjects(c.script, c.expects)) {
      const Area area = AreaOf(shot, where.first);
      const Drawn drawn = std::find_if(c.expects.begin(), c.expects.end(), [&](const Expect& e) {
                            return e.object == name;
                          })->drawn;
      if (drawn == Drawn::Text) {
        const double share = ShareInColour(shot, area, where.second);
        EXPECT_GT(share, 0.002) << name << ": no letters in its colour inside its box";
        EXPECT_LT(share, 0.9) << name << ": its box is filled, not lettered";
      } else {
        EXPECT_GT(BrightnessSpread(shot, area), 10.0) << name << ": its box shows no picture";
      }
    }
  }
}

// The colours of the screenshot's rows from y0 to y1.
std::size_t DistinctColoursOfRows(const Picture& shot, int y0, int y1) {
  Picture rows;
  rows.width = shot.width;
  rows.height = y1 - y0;
  rows.pixels.assign(shot.pixels.begin() + static_cast<std::ptrdiff_t>(y0) * shot.width,
                     shot.pixels.begin() + static_cast<std::ptrdiff_t>(y1) * shot.width);
  return DistinctColours(rows);
}

TEST(Screenshot, AWindowOfAnotherShapeLetterboxesThePortraitScreen) {
  testsupport::TempDir data, work;
  const auto file = work.Path() / "square.png";
  auto run = testsupport::Play(data.Path(), "wait 1\n",
                               {.screenshot = file, .arguments = {"--window-size", "600x600"}});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole window is written: the game its whole height, 9:16 of it
  // across in the middle, black bars beside it.
  const Picture shot = platform::sdl::ReadPicture(file);
  ASSERT_EQ(shot.width, 600);
  ASSERT_EQ(shot.height, 600);
  EXPECT_GT(DistinctColours(shot), 200u);
  for (int x : {0, 100, 499, 599})
    for (int y : {0, 300, 599}) {
      const Color& c = shot.At(x, y);
      EXPECT_EQ(c.r + c.g + c.b, 0) << "the bar at " << x << ", " << y;
    }
}

TEST(Screenshot, ATallWindowShowsTheBannersInItsBandsAndTheGameWhole) {
  testsupport::TempDir data, work;
  const auto file = work.Path() / "tall.png";
  auto run = testsupport::Play(data.Path(), "save StartTuF true\nwait 3.7\n",
                               {.screenshot = file, .arguments = {"--window-size", "390x844"}});
  ASSERT_EQ(run.status, 0) << run.err;
  const Picture shot = platform::sdl::ReadPicture(file);
  ASSERT_EQ(shot.width, 390);
  ASSERT_EQ(shot.height, 844);
  // The game is 693 rows high in the middle; the bands of 75 rows above
  // and below it each hold a banner (a picture of many colours), where
  // letterbox bars were black before.
  const int band = (844 - 693) / 2;
  EXPECT_GT(DistinctColoursOfRows(shot, 0, band), 100u) << "no banner in the band above";
  EXPECT_GT(DistinctColoursOfRows(shot, 844 - band, 844), 100u) << "no banner in the band below";
  EXPECT_GT(DistinctColoursOfRows(shot, band + 1, 844 - band - 1), 200u) << "the game";
}

}  // namespace
