// The option panel's Game Description: the tutorial's rules again, in the
// game's language, closed by a tap anywhere or by Back.
#include <gtest/gtest.h>

#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

// Opens the description from the option panel and closes it again, in both languages and by both
// ways of closing, with a new game for each of the four combinations. The expected texts come from
// the game's own table, so rewording them needs no change here.
TEST(GameDescription, ShowsTheRulesInTheGamesLanguageAndClosesByATapOrBack) {
  for (bool english : {false, true})
    for (bool byKey : {false, true}) {
      SCOPED_TRACE(std::string(english ? "English" : "Japanese") + (byKey ? ", Back" : ", tap"));
      GameHarness game;
      game.State().EigoF = english;
      game.EnterBattle();
      game.Tap("OptionBtn");
      ASSERT_TRUE(game.Tap("GameDescriptionBtn"));
      EXPECT_TRUE(game.Shown("DescriptionObj"));
      EXPECT_FALSE(game.Shown("OptionObj")) << "one panel at a time";
      EXPECT_EQ(game.Text("DescriptionTxt"), game.App().Texts().Get("label.tutorial", english));
      EXPECT_EQ(game.Text("DescriptionTitle"),
                game.App().Texts().Get("label.description.title", english));
      if (byKey) {
        // The key press is only queued as input here; the frame after it lets the game act on it.
        game.App().Engine().Input().KeyDown("Escape");
        game.Frame();
      } else {
        EXPECT_TRUE(game.Tap("DescriptionObj"));
      }
      EXPECT_FALSE(game.Shown("DescriptionObj"));
      EXPECT_TRUE(game.Shown("OptionObj")) << "back to the option panel";
    }
}

}  // namespace
