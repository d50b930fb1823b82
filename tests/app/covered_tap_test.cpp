// `tap HANDLER` taps as a finger does, in the middle of its button: when
// something lies over the button there, the driver refuses, names what
// would take the tap, and touches nothing. The dump's lastTap names what
// took the last tap, so a script can tell its tap's answer from the game's.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <sstream>
#include <string>

#include "app/HeadlessDriver.h"
#include "support/GameHarness.h"

namespace {

using nlohmann::json;

// The headless driver over a game in this process, so that a run goes on
// after a refused command and can be looked at.
class DrivenGame {
 public:
  DrivenGame() : game_(7), driver_(game_.App(), out_, err_) {}

  // Plays the lines; the status of the first that fails, else 0.
  int Run(const std::string& script) {
    std::istringstream in(script);
    return driver_.Run(in, false);
  }
  json Dump() const { return json::parse(driver_.Dump().dump()); }
  std::string Errors() const { return err_.str(); }

 private:
  testsupport::GameHarness game_;
  std::ostringstream out_, err_;
  app::HeadlessDriver driver_;
};

// The first stage's command page, as a player reaches it.
constexpr const char* CommandPage =
    "save StartTuF true\nwait 3.2\nwait 0.5\ntap Page1Go\ntap Page1Go\nwait 0.5\n";

json Took(const char* scene, const char* object) { return {{"scene", scene}, {"object", object}}; }

std::uint64_t TapCount(const json& dump) {
  return dump["lastTap"].is_null() ? 0 : dump["lastTap"]["count"].get<std::uint64_t>();
}

TEST(CoveredTap, TapRefusesAButtonSomethingLiesOverAndTheFingerMeetsThatThing) {
  struct Case {
    const char* what;
    std::string setup;
    const char* handler;
    const char* button;  // in `scene`
    const char* scene;
    const char* cover;  // in `coverScene`
    const char* coverScene;
    bool coverIsButton;   // a button of its own that does nothing
    const char* uncover;  // what takes the cover away; null when it stays
  };
  for (const Case& c : {
           Case{"the attack's flash over the continue control",
                std::string(CommandPage) + "tap TujoATK\n", "Page1Go", "BTN", "Main", "Kuro",
                "Main", false, "wait 0.3\n"},
           Case{"the option panel over the commands",
                std::string(CommandPage) + "press OptionBtn\n", "TujoATK", "AttackBtn", "Main",
                "OptionObj", "Main", false, "key Escape\n"},
           Case{"the review dialog over the battle end",
                "save StartTuF true\nset PageInt 9\nset SumDamage 1234\nwait 8\n", "OnlineSend",
                "RankObj", "Main", "ReviewPanel", "ReviewDialog", false,
                "tap ReviewNotNow\nwait 5\n"},
           Case{"a gallery entry's lock cover",
                "save StartTuF true\nsave ClearInt 1\nwait 3.2\ncall GallaryGo\n", "GallaryBtn02",
                "GallaryBtn02Obj", "Gallary", "Kyara02", "Gallary", true, nullptr},
       }) {
    SCOPED_TRACE(c.what);
    DrivenGame game;
    ASSERT_EQ(game.Run(c.setup), 0) << game.Errors();
    const json before = game.Dump();
    ASSERT_EQ(before["objects"][c.scene][c.button]["shown"], true);

    EXPECT_EQ(game.Run(std::string("tap ") + c.handler + "\n"), app::HeadlessDriver::ExitNoTarget);
    const std::string cover = std::string(" by ") + c.cover + " of the scene " + c.coverScene;
    EXPECT_NE(game.Errors().find(cover), std::string::npos) << game.Errors();
    EXPECT_EQ(game.Dump(), before) << "a refused tap changed something";

    // A finger in the middle of the button lands on the cover, and the game stays where it was.
    const json& rect = before["objects"][c.scene][c.button]["rect"];
    const float x = rect[0].get<float>() + rect[2].get<float>() / 2;
    const float y = rect[1].get<float>() + rect[3].get<float>() / 2;
    ASSERT_EQ(game.Run("tapAt " + std::to_string(x) + " " + std::to_string(y) + "\n"), 0);
    const json met = game.Dump();
    EXPECT_EQ(met["lastTap"]["took"], Took(c.coverScene, c.cover));
    EXPECT_EQ(met["lastTap"]["pressed"], c.coverIsButton);
    EXPECT_EQ(met["session"], before["session"]);
    EXPECT_EQ(met["scenes"], before["scenes"]);

    // Once the cover has gone, the tap reaches the button.
    if (!c.uncover) continue;
    ASSERT_EQ(game.Run(c.uncover), 0) << game.Errors();
    const std::uint64_t taps = TapCount(game.Dump());
    ASSERT_EQ(game.Run(std::string("tap ") + c.handler + "\n"), 0) << game.Errors();
    const json tapped = game.Dump()["lastTap"];
    EXPECT_EQ(tapped["count"], taps + 1);
    EXPECT_EQ(tapped["took"], Took(c.scene, c.button));
    EXPECT_EQ(tapped["pressed"], true);
    EXPECT_EQ(tapped["at"], json::array({x, y}));
  }
}

TEST(CoveredTap, TheDumpSaysWhereTheLastTapLandedOrThatNothingTookIt) {
  DrivenGame game;
  EXPECT_EQ(game.Dump()["lastTap"], nullptr) << "no tap yet";
  ASSERT_EQ(game.Run(CommandPage), 0) << game.Errors();
  struct Case {
    const char* what;
    const char* tap;
    json took;
    bool pressed;
  };
  for (const Case& c : {
           Case{"the attack command, by handler", "tap TujoATK\n", Took("Main", "AttackBtn"), true},
           Case{"the flash that came up over the battle", "tapAt 540 1500\n", Took("Main", "Kuro"),
                false},
           // The bottom banner, the next game's ad.
           Case{"a banner", "tapAt 540 1840\n", {{"banner", "bottom"}}, false},
           Case{"a press on a banner that comes up on the battle", "drag 540 1840 540 1500\n",
                nullptr, false},
       }) {
    SCOPED_TRACE(c.what);
    const std::uint64_t taps = TapCount(game.Dump());
    ASSERT_EQ(game.Run(c.tap), 0) << game.Errors();
    const json tap = game.Dump()["lastTap"];
    EXPECT_EQ(tap["count"], taps + 1);
    EXPECT_EQ(tap["took"], c.took);
    EXPECT_EQ(tap["pressed"], c.pressed);
  }
}

}  // namespace
