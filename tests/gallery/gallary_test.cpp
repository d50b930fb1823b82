// The gallery: covers lifted by the cleared stages, the picture view and its
// walk through the outfits and faces, and the way back to the battle.
#include "gallery/Gallary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "presentation/Sound.h"
#include "services/AdMob.h"
#include "support/StoreHarness.h"

namespace {

using gallery::Gallary;
using testsupport::StoreGame;

std::string Cover(int character) {
  return "Kyara" + std::string(character < 10 ? "0" : "") + std::to_string(character);
}

// The outfit and face pictures that are shown, as "Kyara41", "Kao41".
std::vector<std::string> ShownPictures(StoreGame& game) {
  std::vector<std::string> shown;
  for (int c = 1; c <= 10; ++c) {
    for (int o = 1; o <= 3; ++o)
      if (game.Shown("Kyara" + std::to_string(c) + std::to_string(o)))
        shown.push_back("Kyara" + std::to_string(c) + std::to_string(o));
    for (int f = 1; f <= 2; ++f)
      if (game.Shown("Kao" + std::to_string(c) + std::to_string(f)))
        shown.push_back("Kao" + std::to_string(c) + std::to_string(f));
  }
  return shown;
}

TEST(Gallary, CoversFollowTheStagesCleared) {
  struct Case {
    std::int32_t cleared;
    int unlocked;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{9, 9}, Case{10, 10}, Case{15, 10},
                        Case{20, 10}, Case{-4, 0}}) {
    testsupport::TempDir data;
    StoreGame game(data.Path());
    game.Save().WriteInt("ClearInt", c.cleared);
    game.Load("Gallary");
    for (int k = 1; k <= 10; ++k)
      EXPECT_EQ(game.Shown(Cover(k)), k > c.unlocked) << "ClearInt " << c.cleared << ", " << k;
    EXPECT_TRUE(game.Shown("GallaryMode"));
    EXPECT_FALSE(game.Shown("KyaraMode"));
  }
}

TEST(Gallary, ACharacterOpensThePictureViewAndTheClothesButtonWalksItsPictures) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.Save().WriteInt("ClearInt", 10);
  game.Load("Gallary");

  game.Press("GallaryBtn04");
  EXPECT_FALSE(game.Shown("GallaryMode"));
  EXPECT_TRUE(game.Shown("KyaraMode"));
  EXPECT_EQ(ShownPictures(game), (std::vector<std::string>{"Kyara41", "Kao41"}));

  const std::vector<std::vector<std::string>> walk = {{"Kyara41", "Kao42"},
                                                      {"Kyara42", "Kao41"},
                                                      {"Kyara42", "Kao42"},
                                                      {"Kyara43", "Kao41"},
                                                      {"Kyara43", "Kao42"}};
  for (const auto& pictures : walk) {
    game.Press("GallaryHukuBtn");
    EXPECT_EQ(ShownPictures(game), pictures);
  }
  game.Press("GallaryHukuBtn");  // the sixth returns to the selection
  EXPECT_TRUE(game.Shown("GallaryMode"));
  EXPECT_FALSE(game.Shown("KyaraMode"));
  EXPECT_EQ(std::make_pair(Gallary::GallaryHuku, Gallary::GallaryKao), std::make_pair(3, 2));
  game.Press("GallaryHukuBtn");
  EXPECT_TRUE(game.Shown("GallaryMode")) << "nothing else leaves the selection";

  // Another character opens on its first picture; the choice survives a
  // visit to the battle and back.
  game.Press("GallaryBtn10");
  game.Press("GallaryHukuBtn");
  game.State().PageInt = 11;
  game.Press("GallaryBack");
  game.Press("GallaryGo");
  EXPECT_TRUE(game.Shown("KyaraMode"));
  EXPECT_EQ(ShownPictures(game), (std::vector<std::string>{"Kyara101", "Kao102"}));
}

TEST(Gallary, TheClothesButtonDoesNothingBeforeAChoice) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.Load("Gallary");
  game.Press("GallaryHukuBtn");
  EXPECT_EQ(Gallary::GallaryInt, 0);
  EXPECT_EQ(Gallary::GallaryHuku, 0);
  EXPECT_EQ(Gallary::GallaryKao, 0);
  EXPECT_TRUE(ShownPictures(game).empty());
}

TEST(Gallary, GoingKeepsTheBattleAsItIsAndComingBackDependsOnThePage) {
  struct Case {
    std::int32_t page;
    std::int32_t toPage;
    std::int32_t toTurn;  // with 5 turns taken
  };
  for (const Case& c : {Case{2, 2, 5}, Case{11, 11, 4}, Case{3, 3, 4}}) {
    testsupport::TempDir data;
    StoreGame game(data.Path());
    game.State().PageInt = c.page;
    game.EnterBattle();
    game.State().Turn = 5;
    const presentation::Sound* music = presentation::Sound::Instance;
    game.Press("GallaryGo");
    EXPECT_EQ(game.TopScene(), "Gallary");
    EXPECT_EQ(game.State().PageInt, c.page);
    EXPECT_EQ(game.State().Turn, 5);
    EXPECT_EQ(presentation::Sound::Instance, music) << "the music plays on";
    game.Press("GallaryBack");
    EXPECT_EQ(game.TopScene(), "Main");
    EXPECT_EQ(game.State().PageInt, c.toPage) << c.page;
    EXPECT_EQ(game.State().Turn, c.toTurn) << c.page;
  }
}

// From the battle end, both the gallery's back button and music-on go
// through the start scene: its start-up runs (the full-screen ads used at
// the battle end are requested again) and its title leads on to page 1,
// without a second credit of the battle end.
TEST(Gallary, BackFromTheBattleEndGoesThroughTheStartScene) {
  using Kind = platform::ads::HouseAds::RequestKind;
  struct Road {
    const char* name;
    std::vector<const char*> presses;
  };
  for (const Road& road : {Road{"gallery back", {"GallaryGo", "GallaryBack"}},
                           Road{"music on", {"BGMOFF", "BGMON"}}}) {
    testsupport::TempDir data;
    StoreGame game(data.Path());
    game.Save().WriteInt("ReviewInt", 1);
    game::SessionState& s = game.State();
    s.PageInt = 9;
    s.HP = 4;
    s.TekiHP = 0.0f;
    game.EnterBattle();
    const std::int32_t lv = game.Save().ReadInt("Lv", 1);
    const std::int32_t points = game.Save().ReadInt("StatusInt", 0);
    ASSERT_GT(lv, 1);
    // As after the interstitial of the battle end.
    services::AdMob::AdsInt = 0;
    const std::size_t requestsBefore = game.Layers().Ads().Requests().size();

    for (const char* press : road.presses) game.Press(press);
    EXPECT_EQ(s.PageInt, 1) << road.name;
    EXPECT_EQ(game.TopScene(), "AdMob") << road.name;
    EXPECT_EQ(services::AdMob::AdsInt, 1) << road.name << ": the start-up ran";
    std::vector<Kind> requested;
    const auto& requests = game.Layers().Ads().Requests();
    for (std::size_t i = requestsBefore; i < requests.size(); ++i)
      requested.push_back(requests[i].kind);
    EXPECT_EQ(requested, (std::vector<Kind>{Kind::Interstitial, Kind::Rewarded})) << road.name;

    game.Wait(3.3f);
    EXPECT_EQ(game.TopScene(), "Main") << road.name;
    EXPECT_EQ(game.Scenes().LoadedScenes().size(), 1u) << road.name;
    EXPECT_EQ(s.PageInt, 1) << road.name;
    EXPECT_EQ(game.Save().ReadInt("Lv", 1), lv) << road.name;
    EXPECT_EQ(game.Save().ReadInt("StatusInt", 0), points) << road.name;
  }
}

}  // namespace
