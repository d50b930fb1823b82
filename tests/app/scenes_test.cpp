// Every scene and text file of the game loads, and both languages agree.
#include <gtest/gtest.h>

#include <functional>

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

// No text of the scenes is drawn smaller than 12 CSS pixels on a phone 390
// CSS pixels wide, across which the game's 1080 reference pixels lie.
TEST(GameAssets, NoTextIsSmallerThanTwelveCssPixelsOnANarrowPhone) {
  constexpr float Smallest = 12.0f * 1080.0f / 390.0f;  // 33.2 reference pixels
  platform::SceneLibrary library(std::filesystem::path(SOLMEA_ASSET_DIR) / "scenes");
  int labels = 0;
  std::function<void(const std::string&, const platform::ObjectData&)> check =
      [&](const std::string& scene, const platform::ObjectData& object) {
        for (const auto& component : object.components) {
          if (component.type != "Label") continue;
          ++labels;
          EXPECT_GE(component.fields.value("size", 40.0f), Smallest)
              << scene << ": " << object.name;
        }
        for (const auto& child : object.children) check(scene, child);
      };
  for (const auto& name : library.SceneNames()) {
    const platform::SceneData& data = library.Get(name);
    for (const auto& object : data.objects) check(name, object);
    for (const auto& [templateName, object] : data.templates) check(name, object);
  }
  EXPECT_GT(labels, 100) << "the scenes' labels were found";
}

}  // namespace
