// Every scene and text file of the game loads, and both languages agree.
#include <gtest/gtest.h>

#include "session/GameTexts.h"
#include "support/GameHarness.h"
#include "support/JapaneseText.h"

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

// Every text exists in both languages: the same keys, and no English text
// left in Japanese, except the names that exist only in Japanese.
TEST(GameAssets, EveryTextKeyHasBothLanguages) {
  const auto texts = game::GameTexts::Load(std::filesystem::path(SOLMEA_ASSET_DIR) / "texts");
  EXPECT_EQ(texts.ja.Keys(), texts.en.Keys());
  EXPECT_FALSE(texts.ja.Keys().empty());
  for (const std::string& key : texts.en.Keys()) {
    const std::string& english = texts.en.Get(key);
    EXPECT_TRUE(!testsupport::HasJapanese(english) ||
                testsupport::JapaneseOnlyNames().contains(english))
        << key << ": " << english;
  }
}

}  // namespace
