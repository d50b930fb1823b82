// Every scene and text file of the game loads, and both languages agree.
#include <gtest/gtest.h>

#include "game/GameTexts.h"
#include "support/GameHarness.h"

namespace {

TEST(GameAssets, EverySceneBuildsWithAllItsNamesResolved) {
  testsupport::GameHarness game;  // the app checks every scene at launch
  platform::SceneLibrary library(std::filesystem::path(SOLMEA_ASSET_DIR) / "scenes");
  const auto names = library.SceneNames();
  for (const char* expected : {"AdMob", "Main"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  for (const auto& name : names)
    EXPECT_NO_THROW(game.App().Engine().Scenes().Validate(name)) << name;
}

TEST(GameAssets, JapaneseAndEnglishTextsHaveTheSameKeys) {
  const auto texts = game::GameTexts::Load(std::filesystem::path(SOLMEA_ASSET_DIR) / "texts");
  EXPECT_EQ(texts.ja.Keys(), texts.en.Keys());
  EXPECT_FALSE(texts.ja.Keys().empty());
}

}  // namespace
