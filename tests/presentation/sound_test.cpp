// The music holder: one track plays through every reload of a battle, and
// the music and sound-effect toggles.
#include "presentation/Sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "support/GameHarness.h"

namespace {

using Strings = std::vector<std::string>;
using testsupport::GameHarness;

// Music clips only: the effects of a page come and go with its scene.
Strings Music(GameHarness& game) {
  Strings music;
  for (const std::string& clip : game.Audio().Playing())
    if (clip.starts_with("audio/bgm")) music.push_back(clip);
  return music;
}

// A battle that cannot end within a test: plenty of hit points and stamina.
void EnterLongBattle(GameHarness& game, std::int32_t cleared = 0) {
  game.Save().WriteInt("ClearInt", cleared);
  game.Save().WriteInt("HP", 100000);
  game.Save().WriteInt("STM", 100000);
  game.EnterBattle();
}

TEST(Sound, OneTrackPlaysFromTheEncounterThroughEveryPage) {
  GameHarness game;
  EnterLongBattle(game);
  ASSERT_EQ(game.State().PageInt, 1);
  EXPECT_EQ(Music(game), Strings{"audio/bgm01.mid"});
  presentation::Sound* holder = presentation::Sound::Instance;
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->Object().OwnerScene().Name(), "DontDestroyOnLoad");

  // Encounter, then every command and the enemy's turn after it.
  for (const char* handler :
       {"Page1Go", "Page1Go", "TujoATK", "Page1Go", "Page1Go", "SkillGo", "Page1Go", "Page1Go",
        "KaihiGo", "Page1Go", "Page1Go", "BogyoGo", "Page1Go", "Page1Go", "Modoru"}) {
    game.Press(handler);
    SCOPED_TRACE(std::string(handler) + " to page " + std::to_string(game.State().PageInt));
    EXPECT_EQ(Music(game), Strings{"audio/bgm01.mid"});
    EXPECT_EQ(presentation::Sound::Instance, holder) << "the first holder stays";
  }
  EXPECT_EQ(game.Audio().Starts("audio/bgm01.mid"), 1u) << "never started over";
  // Every reload brought a fresh music object; each discarded itself.
  EXPECT_EQ(game.Object("BGM1").OwnerScene().Name(), "DontDestroyOnLoad");
}

TEST(Sound, StageChoosesItsCharactersTrack) {
  struct Case {
    std::int32_t cleared;
    const char* clip;
  };
  for (const Case& c :
       {Case{0, "audio/bgm01.mid"}, Case{2, "audio/bgm03.mid"}, Case{12, "audio/bgm03.mid"},
        Case{10, "audio/bgm01.mid"}, Case{19, "audio/bgm10.mid"}}) {
    GameHarness game;
    EnterLongBattle(game, c.cleared);
    EXPECT_EQ(Music(game), Strings{c.clip}) << "stage " << game.State().TekiInt;
  }
}

TEST(Sound, MusicOffStopsAtOnceAndOnRestartsOnTheReloadedPage) {
  GameHarness game;
  EnterLongBattle(game);
  game.Press("Page1Go");
  game.Press("Page1Go");
  ASSERT_EQ(game.State().PageInt, 2);
  const std::int32_t turn = game.State().Turn;

  game.Object("Background").SetActive(false);  // a reload would show it again
  game.Press("BGMOFF");
  EXPECT_TRUE(Music(game).empty());
  EXPECT_EQ(presentation::Sound::Instance, nullptr);
  EXPECT_FALSE(game.Object("Background").ActiveSelf()) << "no scene is loaded";
  EXPECT_EQ(game.State().PageInt, 2);
  EXPECT_FALSE(game.Shown("BGMObj"));

  // Pages that ask for music show no music object while it is off.
  game.Press("TujoATK");
  game.Press("Page1Go");
  game.Press("Page1Go");
  EXPECT_TRUE(Music(game).empty());
  EXPECT_FALSE(game.Object("BGM1").ActiveSelf());

  // Music on reloads the page, which starts the track again.
  game.Press("BGMON");
  EXPECT_EQ(game.State().PageInt, 2);
  EXPECT_EQ(game.State().Turn, turn + 2) << "one turn for the command, one for the reload";
  EXPECT_EQ(Music(game), Strings{"audio/bgm01.mid"});
  EXPECT_EQ(game.Audio().Starts("audio/bgm01.mid"), 2u);
}

TEST(Sound, MusicOnAtTheBattleEndBeginsTheNextBattleThroughTheStartScene) {
  GameHarness game;
  EnterLongBattle(game);
  game.Press("BGMOFF");
  game.State().PageInt = 9;
  game.Press("BGMON");
  EXPECT_EQ(game.State().PageInt, 1);
  EXPECT_TRUE(game.State().BGMF);
  EXPECT_EQ(game.App().Engine().Scenes().LoadedScenes().front()->Name(), "AdMob");
}

TEST(Sound, HolderOutlivesOtherScenesUntilDeleted) {
  GameHarness game;
  EnterLongBattle(game);
  game.App().Engine().Scenes().LoadScene("AdMob");
  game.Frame();
  EXPECT_EQ(Music(game), Strings{"audio/bgm01.mid"});

  presentation::Sound::DeleteInstance();
  EXPECT_TRUE(Music(game).empty());
  presentation::Sound::DeleteInstance();  // with no holder: nothing happens
  EXPECT_EQ(presentation::Sound::Instance, nullptr);

  // The next battle starts its own track.
  game.Save().WriteInt("ClearInt", 1);
  game.ReloadBattle();
  EXPECT_EQ(Music(game), Strings{"audio/bgm02.mid"});
}

TEST(Sound, EveryClipOfTheBattleSceneIsInTheAssets) {
  GameHarness game;
  game.EnterBattle();
  int sources = 0;
  auto check = [&](platform::GameObject& object) {
    if (auto* source = object.GetComponent<platform::AudioSource>()) {
      ++sources;
      const auto file = std::filesystem::path(SOLMEA_ASSET_DIR) / source->Clip();
      EXPECT_TRUE(std::filesystem::is_regular_file(file))
          << object.Name() << ": " << source->Clip();
    }
  };
  platform::SceneManager& scenes = game.App().Engine().Scenes();
  scenes.GetScene("Main")->ForEachObject(check);
  scenes.KeptObjects().ForEachObject(check);  // the first track's holder
  EXPECT_EQ(sources, 17) << "ten tracks and seven effects";
}

TEST(Sound, EffectsFollowTheirFlagFromTheNextPage) {
  GameHarness game;
  EnterLongBattle(game);
  game.Press("Page1Go");
  game.Press("Page1Go");
  game.Press("SEOFF");
  EXPECT_FALSE(game.State().SEF);
  game.Press("TujoATK");
  EXPECT_FALSE(game.Shown("SE2"));
  EXPECT_EQ(game.Audio().Starts("audio/se_attack.wav"), 0u);

  game.Press("SEON");
  game.Press("Modoru");
  game.Press("TujoATK");
  EXPECT_TRUE(game.Shown("SE2"));
  EXPECT_EQ(game.Audio().Starts("audio/se_attack.wav"), 1u);
}

}  // namespace
