// English mode played with the built binary, screen after screen as a player
// reaches them: no shown label speaks Japanese, except the names that exist
// only in Japanese (the game's title, the stored default name).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/DriverSession.h"
#include "support/JapaneseText.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::DriverSession;

// Every shown label or input of the dump whose text has Japanese in it.
std::vector<std::string> JapaneseLabels(const json& dump) {
  std::vector<std::string> found;
  for (const auto& [scene, objects] : dump["objects"].items())
    for (const auto& [name, object] : objects.items()) {
      if (!object.value("shown", false) || !object.contains("text")) continue;
      const std::string text = object["text"].get<std::string>();
      if (testsupport::HasJapanese(text) && !testsupport::JapaneseOnlyNames().contains(text))
        found.push_back(scene + "/" + name + ": " + text);
    }
  return found;
}

class EnglishPlay : public ::testing::Test {
 protected:
  EnglishPlay() : game(data.Path(), {}, {"LANG=en_US.UTF-8"}) {}

  // Runs the commands, then checks what is on screen.
  void Look(const std::string& step, const std::vector<std::string>& commands) {
    for (const std::string& command : commands)
      ASSERT_TRUE(game.Send(command)) << step << ": " << command << "\n" << game.Errors();
    const json dump = game.Dump();
    EXPECT_EQ(JapaneseLabels(dump), std::vector<std::string>{}) << step;
  }

  testsupport::TempDir data;
  DriverSession game;
};

TEST(EnglishPlayCheck, FindsJapaneseButNotFullWidthPunctuation) {
  EXPECT_TRUE(testsupport::HasJapanese("Rank：1人"));
  EXPECT_TRUE(testsupport::HasJapanese("ｱ"));
  EXPECT_FALSE(testsupport::HasJapanese("Status reshuffle\n（Only once 2/5）　"));
}

TEST_F(EnglishPlay, NoShownLabelSpeaksJapanese) {
  Look("title", {"frames 2"});
  Look("tutorial", {"wait 3.2"});
  Look("encounter", {"tap StartTu", "wait 0.5"});
  Look("second line", {"tap Page1Go", "wait 0.5"});
  // Enough stamina and hit points for a few turns, whatever the dice.
  Look("command page", {"tap Page1Go", "set STM 100", "set HP 1000"});
  Look("option menu", {"press OptionBtn"});
  Look("maker's page", {"press ZELVOBtn"});
  Look("option menu again", {"press ZelvoCloseBtn"});
  Look("status screen", {"press OptionCloseBtn", "press StatusBtn"});
  Look("back to the commands", {"tap Modoru"});
  Look("attack", {"tap TujoATK", "wait 0.5"});
  Look("enemy's turn", {"tap Page1Go", "wait 0.5"});
  Look("skill", {"tap Page1Go", "tap SkillGo", "wait 0.5"});
  // On to the next command page, through the no-stamina page if it comes.
  for (int tap = 0; tap < 4 && game.Dump()["session"]["PageInt"] != 2; ++tap)
    Look("after the skill", {"tap Page1Go", "wait 0.5"});
  ASSERT_EQ(game.Dump()["session"]["SkillCoolInt"].get<int>() > 0, true);
  Look("gallery", {"call GallaryGo"});
  // No stage is cleared, so the entry is under its lock cover: the press
  // goes past it to show the picture's screen.
  Look("gallery picture", {"press GallaryBtn01Obj"});
  Look("defeat", {"tap GallaryBack", "wait 0.2", "set HP 0", "set STM 10", "tap TujoATK",
                  "wait 0.5", "tap Page1Go", "wait 1.2"});
  Look("review rated", {"tap ReviewStar4", "wait 0.1"});
  Look("battle end", {"wait 2"});
  json dump = game.Dump();
  if (dump["scenes"].back() == "HouseAd") Look("interstitial", {"wait 3.1"});
  if (game.Dump()["scenes"].back() == "HouseAd") game.Send("tap HouseAdClose");
  Look("ranking", {"call OnlineSend", "settle"});
  Look("ranking closed", {"tap OnCloseButtonClick"});
  Look("rewarded ad", {"tap AdsReward", "wait 1"});
  Look("reward earned", {"wait 5"});
  Look("after the reward", {"tap HouseAdClose", "wait 0.5"});
  EXPECT_EQ(game.Finish(), 0) << game.Errors();
}

}  // namespace
