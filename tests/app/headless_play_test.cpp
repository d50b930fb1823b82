// Plays the built game binary from scripts, as people and tools do.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

using testsupport::Play;
using testsupport::PlayResult;

TEST(HeadlessPlay, FreshInstallShowsTheTutorialThenTheFirstStage) {
  testsupport::TempDir data;
  PlayResult first = Play(data.Path(), "dump\nwait 3.2\ndump\ntap StartTu\ndump\n");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.dumps.size(), 3u);

  EXPECT_EQ(first.dumps[0]["scenes"], nlohmann::json::array({"AdMob"}));
  const auto& tutorial = first.dumps[1];
  EXPECT_EQ(tutorial["scenes"], nlohmann::json::array({"Main"}));
  EXPECT_EQ(tutorial["objects"]["Main"]["PageObj05"]["shown"], true);
  EXPECT_EQ(tutorial["objects"]["Main"]["PageObj00"]["shown"], false);

  const auto& battle = first.dumps[2];
  EXPECT_EQ(battle["save"]["StartTuF"], true);
  EXPECT_EQ(battle["objects"]["Main"]["PageObj05"]["shown"], false);
  EXPECT_EQ(battle["objects"]["Main"]["PageObj00"]["shown"], true);
  EXPECT_EQ(battle["session"]["PageInt"], 1);
  EXPECT_EQ(battle["session"]["TekiInt"], 1);
  EXPECT_EQ(battle["session"]["KyaraName"], "フロスカ");

  // The finished tutorial is saved: a second launch goes straight to the battle.
  PlayResult second = Play(data.Path(), "wait 3.2\ndump\n");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.dumps.at(0)["objects"]["Main"]["PageObj05"]["shown"], false);
  EXPECT_EQ(second.dumps.at(0)["objects"]["Main"]["PageObj00"]["shown"], true);
}

TEST(HeadlessPlay, DumpListsStateAndDuplicateNamesApart) {
  testsupport::TempDir data;
  PlayResult run =
      Play(data.Path(), "save ClearInt 4\nset HP 7\nset DamageInt 0.1\nwait 3.2\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto& dump = run.dumps.at(0);
  EXPECT_EQ(dump["save"]["ClearInt"], 4);
  EXPECT_EQ(dump["session"]["HP"], 7);
  EXPECT_EQ(dump["session"]["TekiInt"], 5);
  EXPECT_TRUE(dump["session"]["KyaraName"].is_string());
  EXPECT_EQ(dump["objects"]["Main"]["BTN"]["enabled"], true);
  EXPECT_TRUE(dump["objects"]["Main"]["LvTxt"]["text"].is_string());
  EXPECT_FALSE(dump["objects"]["Main"]["Background"].contains("text"));
  // Shown objects say where they are on the reference screen, for tapAt.
  EXPECT_EQ(dump["objects"]["Main"]["StartTuBtn"]["rect"],
            nlohmann::json::array({240, 1420, 600, 168}));
  EXPECT_FALSE(dump["objects"]["Main"]["OptionBtn"].contains("rect"));
}

TEST(HeadlessPlay, TypedTextThatIsNotUtf8DumpsAsReplacementCharacters) {
  testsupport::TempDir data;
  // The ranking's name input, on page 9 once the review request is dismissed.
  PlayResult run = Play(data.Path(),
                        "save StartTuF true\nset PageInt 9\nwait 8\ntap ReviewNotNow\nwait 5\n"
                        "tap OnlineSend\nsettle\ntype \xE3\x83\x9F\xFF\xC3\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.dumps.at(0)["objects"]["Ranking"]["NameInput"]["text"], "ミ\uFFFD\uFFFD");
}

TEST(HeadlessPlay, TheDumpMarksTheInputThatHasTheKeyboard) {
  testsupport::TempDir data;
  // A tap on the name input gives it the keyboard; one on the caption takes it away.
  PlayResult run = Play(data.Path(),
                        "save StartTuF true\nset PageInt 9\nwait 8\ntap ReviewNotNow\nwait 5\n"
                        "tap OnlineSend\nsettle\ntapAt 390 580\ndump\ntapAt 540 261\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.dumps.at(0)["objects"]["Ranking"]["NameInput"].value("focused", false), true);
  EXPECT_FALSE(run.dumps.at(1)["objects"]["Ranking"]["NameInput"].contains("focused"));
}

TEST(HeadlessPlay, PressOpensAMenuByItsButtonsShowList) {
  testsupport::TempDir data;
  PlayResult run = Play(data.Path(), "save StartTuF true\nwait 3.2\npress StatusBtn\ndump\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.dumps.at(0)["objects"]["Main"]["StatusObj"]["shown"], true);
}

TEST(HeadlessPlay, ErrorsEndTheScriptWithTheirStatus) {
  struct Case {
    const char* script;
    int status;
    const char* message;
  };
  for (const Case& c :
       {Case{"jump\n", 2, "unknown command"}, Case{"set Nope 1\n", 2, "no session field"},
        Case{"set HP many\n", 2, "not a value"}, Case{"save Lv 1.5\n", 2, "32-bit integer"},
        Case{"tap Page1Go\n", 3, "no shown, enabled button"},
        Case{"press StatusBtn\n", 3, "no shown, enabled button StatusBtn"},
        Case{"call Nobody\n", 3, "no loaded scene offers"},
        Case{"type ミオナ\n", 3, "no text input"}}) {
    testsupport::TempDir data;
    PlayResult run = Play(data.Path(), std::string(c.script) + "dump\n");
    EXPECT_EQ(run.status, c.status) << c.script << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.dumps.empty()) << "the script stops at the error";
  }
}

}  // namespace
