// The battle scene's fixed labels in English mode, and untouched in Japanese.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "session/GameTexts.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

const std::pair<const char*, const char*> EnglishLabels[] = {
    {"Tatakau", "FIGHT"},
    {"Kaihi", "AVERT"},
    {"Bogyo", "PROTECT"},
    {"OptionStatus1", "Option\nStatus"},
    {"OptionStatus2", "Option\nStatus"},
    {"TotalDamage1", "Total Damage\nRanking"},
    {"TotalDamage2", "Total Damage\nRanking"},
    {"Modoru", "BACK"},
    {"StatusSetumei",
     "HP：Strength\n\nSTM：Stamina\nStamina decreases as you act.\nWhen their stamina reaches 0, "
     "they cannot move and take heavy damage.\n\nSTR：Strength\nDamage increases\n\nAGI: "
     "Agile\nIncreased evasion rate\n\nLUC: Luck\nIncreases criticality rate and criticality "
     "power"},
    {"Option", "Option"},
    {"ReviewRequest", "Review\nRequest"},
    {"BugReport", "Bug Report"},
    {"ZELVO", "ZELVO"},
    {"PrivacyPolicy", "Privacy Policy"},
    {"Gallery", "Gallery"},
    {"GameDescription", "Game\nDescription"},
    {"StatusAssignment", "Status\nAssignment"},
    {"Modoru2", "BACK"},
};

TEST(Eigo, EnglishModeSetsTheEnglishLabelsAtEveryLoad) {
  GameHarness game;
  game.State().EigoF = true;
  game.EnterBattle();
  for (const char* next : {"reload", "Page1Go", "Page1Go"}) {
    for (const auto& [name, english] : EnglishLabels) EXPECT_EQ(game.Text(name), english) << name;
    EXPECT_TRUE(game.Object("GameSetsumei1").ActiveSelf());
    EXPECT_TRUE(game.Object("GameSetsumei2").ActiveSelf());
    if (std::string(next) == "reload")
      game.ReloadBattle();
    else
      game.Press(next);
  }
}

TEST(Eigo, EnglishDescriptionCoversTheTutorialOnFirstStart) {
  GameHarness game;
  game.State().EigoF = true;
  game.ReloadBattle();  // the tutorial is not finished yet
  EXPECT_TRUE(game.Shown("GameSetsumei1"));
  EXPECT_TRUE(game.Shown("GameSetsumei2"));
}

TEST(Eigo, JapaneseModeKeepsTheSceneTexts) {
  GameHarness game;
  game.State().EigoF = false;
  game.EnterBattle();
  const auto texts = game::GameTexts::Load(std::filesystem::path(SOLMEA_ASSET_DIR) / "texts");
  for (int load = 0; load < 2; ++load) {
    for (const auto& [name, english] : EnglishLabels)
      EXPECT_EQ(game.Text(name), texts.ja.Get(std::string("eigo.") + name)) << name;
    EXPECT_FALSE(game.Object("GameSetsumei1").ActiveSelf());
    EXPECT_FALSE(game.Object("GameSetsumei2").ActiveSelf());
    game.ReloadBattle();
  }
}

}  // namespace
