// The message speed of the option panel: the design's 0.1 s a letter by
// default, two faster paces, the choice kept in the prefs and marked.
#include "presentation/MessageSpeed.h"

#include <gtest/gtest.h>

#include "presentation/TextFader.h"
#include "presentation/TextFaderE.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

// Follows the message speed from the option panel's choice to the two faders, the marks and the
// stored preference. These helpers read the letter duration straight from the fader components,
// looking them up at each call because a reload builds the scene's objects anew. One test goes
// through the choices in a single game, the other starts a game from stored values that match no
// choice.
float JapanesePace(GameHarness& game) {
  return game.Object("MainTxt").GetComponent<presentation::TextFader>()->CharFadeDuration;
}
float EnglishPace(GameHarness& game) {
  return game.Object("MainTxtE").GetComponent<presentation::TextFaderE>()->CharFadeDuration;
}

TEST(MessageSpeed, EachChoiceSetsBothFadersIsMarkedAndOutlastsTheScene) {
  GameHarness game;
  game.EnterBattle();
  EXPECT_FLOAT_EQ(JapanesePace(game), 0.1f) << "the design's pace by default";
  EXPECT_TRUE(game.Object("MessageSpeed1Mark").ActiveSelf());
  // Indexed by choice less one: choice 2 expects 0.05 s a letter.
  const float paces[] = {0.1f, 0.05f, 0.025f};
  for (int choice = 1; choice <= 3; ++choice) {
    SCOPED_TRACE(choice);
    game.Press("MessageSpeed" + std::to_string(choice));
    EXPECT_FLOAT_EQ(JapanesePace(game), paces[choice - 1]);
    EXPECT_FLOAT_EQ(EnglishPace(game), paces[choice - 1]);
    for (int mark = 1; mark <= 3; ++mark)
      EXPECT_EQ(game.Object("MessageSpeed" + std::to_string(mark) + "Mark").ActiveSelf(),
                mark == choice);
    // Handlers and marks count from 1 but the stored value from 0, so choice 3 is kept as 2.
    EXPECT_EQ(game.App().Prefs().ReadInt(presentation::MessageSpeed::PrefsKey, -1), choice - 1);
    game.ReloadBattle();
    EXPECT_FLOAT_EQ(JapanesePace(game), paces[choice - 1]) << "kept across the battle's reloads";
  }
}

TEST(MessageSpeed, AnEditedPrefsValueOutOfRangeMeansTheDefault) {
  // Stored choices run from 0 to 2, so -1 and 3 lie just outside either end.
  for (int edited : {-1, 3, 1000}) {
    GameHarness game;
    game.App().Prefs().WriteInt(presentation::MessageSpeed::PrefsKey, edited);
    game.EnterBattle();
    EXPECT_FLOAT_EQ(JapanesePace(game), 0.1f) << edited;
    EXPECT_TRUE(game.Object("MessageSpeed1Mark").ActiveSelf()) << edited;
  }
}

}  // namespace
