// The status screen played through the built game from scripts: points,
// step sizes and the one-time reset across a restart.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

using testsupport::Play;
using testsupport::PlayResult;

// A Japanese device, whatever the test's own locale.
const testsupport::PlayOptions Japanese{"7", {"LANG=ja_JP.UTF-8", "LC_ALL=", "LC_MESSAGES="}};

// Builds command scripts, plays each in one run of the game and checks the dumps it printed, in
// script order. Repeat writes one line per button press, so the number of presses is exact. The
// checks compare session, save and labels, which must agree after each change. A second Play on
// the same data folder acts as a restart and sees only what the first run saved.
std::string Repeat(const std::string& line, int times) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += line + "\n";
  return lines;
}

TEST(StatusScreenPlay, PointsGoOnlyInWholeSteps) {
  testsupport::TempDir data;
  // The save lines stand before the wait so that the screen starts from them. The first press asks
  // for 50 points with 49 left; the ten after it ask for 5 each.
  PlayResult run = Play(data.Path(),
                        "save StartTuF true\nsave StatusInt 49\nsave StatusTimes 50\nwait 3.2\n"
                        "call StatusSTR\ndump\n"
                        "call StatusTimes5\n" +
                            Repeat("call StatusSTR", 10) + "dump\n",
                        Japanese);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2u);

  const auto& refused = run.dumps[0];
  EXPECT_EQ(refused["session"]["STR"], 10);
  EXPECT_EQ(refused["save"]["StatusInt"], 49);
  // A refused press writes nothing, so the key is still absent and the 10 in the session is the
  // starting value.
  EXPECT_FALSE(refused["save"].contains("STR"));
  EXPECT_EQ(refused["objects"]["Main"]["StatusTxt"]["text"], "ステータスポイント：残り49P");
  EXPECT_EQ(refused["objects"]["Main"]["StatusT50"]["active"], true);

  // Nine steps of 5 fit into 49; the tenth press finds 4 points and is ignored.
  const auto& spent = run.dumps[1];
  // Nine steps add 45 to the starting 10, and 49 less 45 leaves 4.
  EXPECT_EQ(spent["session"]["STR"], 55);
  EXPECT_EQ(spent["session"]["StatusInt"], 4);
  EXPECT_EQ(spent["save"]["STR"], 55);
  EXPECT_EQ(spent["save"]["StatusInt"], 4);
  EXPECT_EQ(spent["save"]["StatusTimes"], 5);
  const auto& labels = spent["objects"]["Main"];
  EXPECT_EQ(labels["STRTxt2"]["text"], "STR:55");
  EXPECT_EQ(labels["StatusTxt"]["text"], "ステータスポイント：残り4P");
  // The active marker follows the step size: 50 before, 5 now.
  EXPECT_EQ(labels["StatusT5"]["active"], true);
  EXPECT_EQ(labels["StatusT50"]["active"], false);
  EXPECT_EQ(labels["StatusT500"]["active"], false);
}

TEST(StatusScreenPlay, ResetTakesFivePressesInOneStayAndHoldsAfterARestart) {
  testsupport::TempDir data;
  // Four presses, leaving the screen, four more, then a fifth in the same stay: only this last one
  // may reset.
  PlayResult run = Play(data.Path(),
                        "save StartTuF true\nsave Lv 7\nsave STR 60\nsave HP 80\nwait 3.2\n" +
                            Repeat("call StResetGo", 4) + "dump\ncall Modoru\ndump\n" +
                            Repeat("call StResetGo", 4) + "dump\ncall StResetGo\ndump\n",
                        Japanese);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 4u);
  auto resetLabel = [](const nlohmann::json& dump) {
    return dump["objects"]["Main"]["StResetTxt"]["text"].get<std::string>();
  };

  EXPECT_EQ(resetLabel(run.dumps[0]), "ステ振り直し\n（1度のみ 4/5）");
  // Leaving the screen reloads the scene, and the count with it.
  EXPECT_EQ(resetLabel(run.dumps[1]), "ステ振り直し\n（1度のみ 0/5）");
  // Eight presses have been made by now, but no more than four in one stay, so nothing is reset.
  EXPECT_EQ(run.dumps[2]["session"]["StReset"], false);
  EXPECT_EQ(run.dumps[2]["save"]["STR"], 60);

  const auto& reset = run.dumps[3];
  EXPECT_EQ(reset["session"]["StReset"], true);
  // Level 7 at 5 points a level gives 35. It is not a refund of the points above 10, which would
  // be 50 for STR and 70 for HP.
  EXPECT_EQ(reset["session"]["StatusInt"], 35);
  for (const char* key : {"HP", "STM", "STR", "AGI", "LUC"}) {
    EXPECT_EQ(reset["save"][key], 10) << key;
    EXPECT_EQ(reset["session"][key], 10) << key;
  }
  EXPECT_EQ(reset["save"]["StReset"], true);
  EXPECT_EQ(reset["save"]["StatusInt"], 35);
  EXPECT_EQ(reset["save"]["Lv"], 7);
  EXPECT_EQ(reset["objects"]["Main"]["StResetObj"]["active"], false);

  // No save lines this time: the start flag and the reset must both come from the first run's
  // files.
  PlayResult restarted = Play(data.Path(), "wait 3.2\ndump\n", Japanese);
  ASSERT_EQ(restarted.status, 0) << restarted.err;
  const auto& later = restarted.dumps.at(0);
  EXPECT_EQ(later["session"]["StReset"], true);
  EXPECT_EQ(later["session"]["StatusInt"], 35);
  EXPECT_EQ(later["objects"]["Main"]["StResetObj"]["active"], false);
}

}  // namespace
