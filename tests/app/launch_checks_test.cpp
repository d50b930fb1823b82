// The names the code asks for are checked at launch: a text key missing
// from either language, or a scene the code loads missing from the library,
// stops the start with a message naming it.
#include "app/LaunchChecks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ads/HouseAds.h"
#include "platform/review/InGameReview.h"
#include "session/SceneNames.h"
#include "session/TextKeys.h"
#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
const fs::path Assets = SOLMEA_ASSET_DIR;

// One language's texts as the game has them, without `dropped`.
platform::TextTable Without(const platform::TextTable& texts, const std::string& dropped) {
  nlohmann::json all = nlohmann::json::object();
  for (const std::string& key : texts.Keys())
    if (key != dropped) all[key] = texts.Get(key);
  return platform::TextTable::FromJson(all.dump(), "test texts");
}

// A library holding every scene the code loads but `dropped`: the game's
// and the engine's overlays.
void AddScenesBut(platform::SceneLibrary& library, const std::string& dropped) {
  std::vector<std::string> names(std::begin(game::SceneNames::All),
                                 std::end(game::SceneNames::All));
  names.push_back(platform::review::InGameReview::DialogScene);
  names.push_back(platform::ads::HouseAds::OverlayScene);
  for (const std::string& name : names)
    if (name != dropped) library.Add(name, R"({"objects": []})");
}

std::string CheckError(const game::GameTexts& texts, const platform::SceneLibrary& scenes) {
  try {
    app::CheckNamesUsedInCode(texts, scenes);
  } catch (const app::MissingNamesError& error) {
    return error.what();
  }
  return "";
}

TEST(LaunchChecks, TheGamesOwnAssetsHaveEveryNameTheCodeUses) {
  const auto texts = game::GameTexts::Load(Assets / "texts");
  platform::SceneLibrary scenes(Assets / "scenes");
  EXPECT_EQ(CheckError(texts, scenes), "");
  for (const char* name : game::SceneNames::All) EXPECT_TRUE(scenes.Exists(name)) << name;
}

TEST(LaunchChecks, AMissingTextInEitherLanguageIsNamed) {
  const auto real = game::GameTexts::Load(Assets / "texts");
  testsupport::TempDir empty;
  platform::SceneLibrary scenes(empty.Path());
  AddScenesBut(scenes, "");
  struct Case {
    std::string key;
    bool english;
  };
  for (const Case& c : {
           Case{game::TextKeys::Defend, false}, Case{game::TextKeys::RankingCaption, true},
           Case{game::EnemyTextKey(4, "line.3"), true},      // built from stage 4's enemy
           Case{game::EnemyTextKey(5, "closing.2"), false},  // only stages 5 and 15 ask
           Case{game::EnemyTextKey(10, "skill"), false},
           Case{game::EigoTextKey("Gallery"), true},  // built from a label's name
       }) {
    game::GameTexts texts = real;
    (c.english ? texts.en : texts.ja) = Without(c.english ? real.en : real.ja, c.key);
    const std::string expected = "text \"" + c.key + "\" (" + (c.english ? "en" : "ja") + ")";
    EXPECT_NE(CheckError(texts, scenes).find(expected), std::string::npos)
        << c.key << ": " << CheckError(texts, scenes);
  }
}

TEST(LaunchChecks, AMissingSceneIsNamed) {
  const auto texts = game::GameTexts::Load(Assets / "texts");
  for (const std::string scene : {"Gallary", "Ranking", "HouseAd", "ReviewDialog"}) {
    testsupport::TempDir empty;
    platform::SceneLibrary scenes(empty.Path());
    AddScenesBut(scenes, scene);
    EXPECT_NE(CheckError(texts, scenes).find("scene \"" + scene + "\""), std::string::npos)
        << scene;
  }
}

// The built game, given assets that lack a name, does not start: exit
// status 1 and the name on stderr.
TEST(LaunchChecks, TheGameStopsAtLaunchNamingWhatIsMissing) {
  struct Case {
    const char* removedFile;  // below the assets; "" for none
    const char* removedKey;   // from assets/texts/en/lines.json; "" for none
    const char* named;
  };
  for (const Case& c : {Case{"scenes/Gallary.json", "", "scene \"Gallary\""},
                        Case{"", "enemy.7.closing.1", "text \"enemy.7.closing.1\" (en)"}}) {
    testsupport::TempDir copy;
    const fs::path assets = copy.Path() / "assets";
    fs::copy(Assets, assets, fs::copy_options::recursive);
    if (*c.removedFile) fs::remove(assets / c.removedFile);
    if (*c.removedKey) {
      const fs::path lines = assets / "texts" / "en" / "lines.json";
      nlohmann::json texts = nlohmann::json::parse(testsupport::ReadWholeFile(lines));
      ASSERT_EQ(texts.erase(c.removedKey), 1u) << c.removedKey;
      std::ofstream(lines) << texts.dump(2);
    }
    testsupport::TempDir data;
    testsupport::PlayOptions options;
    options.arguments = {"--assets", assets.string()};
    const testsupport::PlayResult run = testsupport::Play(data.Path(), "dump\n", options);
    EXPECT_EQ(run.status, 1) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_TRUE(run.dumps.empty());
  }
}

}  // namespace
