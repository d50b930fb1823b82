// The game's loop played with the built binary, one command at a time:
// all twenty stages from a fresh install, the rewarded ad after a defeat,
// and the gallery's way back from the battle-end page.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "session/GameTexts.h"
#include "support/DriverSession.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::DriverSession;

// Plays whole battles through a DriverSession: each step sends a command, then reads a JSON dump
// of scenes, objects, session and save to see where the game stands. WinBattle and LoseBattle
// bring it to the battle-end page, PageInt 9, and DismissOverlays clears whatever came up over
// that page, which has to happen before the next tap meant for the battle. The tests note level
// and points before a step and compare them afterwards, so that a missing or repeated credit shows
// up. The texts are loaded once and shared, as the expected closing lines come from the game's own
// files.
const game::GameTexts& Texts() {
  static const game::GameTexts texts =
      game::GameTexts::Load(std::filesystem::path(SOLMEA_ASSET_DIR) / "texts");
  return texts;
}

// Scenes are listed from the bottom up, so the last one is what the player sees. The list must not
// be empty.
std::string TopScene(const json& dump) { return dump["scenes"].back().get<std::string>(); }
// A key that was never written is absent from the save, so the caller names the value it stands
// for, such as 1 for Lv. The contains check is required: operator[] on a const json with a missing
// key is undefined.
int SaveInt(const json& dump, const char* key, int fallback) {
  return dump["save"].contains(key) ? dump["save"][key].get<int>() : fallback;
}
std::string Message(const json& dump) {
  return dump["objects"]["Main"]["MainTxt"]["text"].get<std::string>();
}

// What a player in front of the screen does with whatever came up over the
// battle-end page: rates the review dialog away, and closes an ad once its
// close control has come, the one in front first (overlays take turns: the
// one loaded first is in front, a later one waits). Returns the dump of the
// battle underneath.
struct Overlays {
  int reviews = 0;
  int ads = 0;
};
json DismissOverlays(DriverSession& game, Overlays& seen) {
  json dump = game.Dump();
  const auto front = [](const json& d) {
    return d["scenes"].size() > 1 ? d["scenes"][1].get<std::string>() : TopScene(d);
  };
  for (int guard = 0; guard < 4 && TopScene(dump) != "Main"; ++guard) {
    // A finger on the button's centre: the overlay waiting behind may be
    // the top scene, over the one in front.
    const auto tapCentre = [&](const json& d, const char* scene, const char* object) {
      const auto& r = d["objects"][scene][object]["rect"];
      game.Send("tapAt " + std::to_string(r[0].get<float>() + r[2].get<float>() / 2) + " " +
                std::to_string(r[1].get<float>() + r[3].get<float>() / 2));
    };
    if (front(dump) == "ReviewDialog") {
      ++seen.reviews;
      tapCentre(dump, "ReviewDialog", "ReviewNotNowBtn");
    } else if (front(dump) == "HouseAd") {
      ++seen.ads;
      game.Send("wait 3.1");
      tapCentre(game.Dump(), "HouseAd", "HouseAdCloseBtn");
    }
    dump = game.Dump();
  }
  return dump;
}

// From page 1 of a stage to its battle-end page, won: through the
// encounter lines, then one attack on an enemy whose hit points are set to 0.
json WinBattle(DriverSession& game) {
  json dump = game.Dump();
  // The number of encounter lines differs, so it taps until page 1 is left, four times at most.
  for (int taps = 0; taps < 4 && dump["session"]["PageInt"] == 1; ++taps) {
    game.Send("wait 0.5");
    game.Send("tap Page1Go");
    dump = game.Dump();
  }
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value. Callers assert page 9 themselves.
  EXPECT_EQ(dump["session"]["PageInt"], 2);
  // The hit points must be 0 before the attack; the attack and the continue tap after it then lead
  // to page 9.
  game.Send("set TekiHP 0");
  game.Send("tap TujoATK");
  game.Send("wait 0.5");
  game.Send("tap Page1Go");
  game.Send("wait 1.1");
  return game.Dump();
}

TEST(ProgressionPlay, AFreshInstallPlaysThroughAllTwentyStages) {
  testsupport::TempDir data;
  DriverSession game(data.Path());
  game.Send("wait 3.2");
  game.Send("tap StartTu");
  Overlays seen;
  for (int stage = 1; stage <= 20; ++stage) {
    const std::string at = "stage " + std::to_string(stage);
    const int character = stage > 10 ? stage - 10 : stage;
    json dump = game.Dump();
    ASSERT_EQ(dump["session"]["PageInt"], 1) << at << game.Errors();
    ASSERT_EQ(dump["session"]["TekiInt"], stage) << at;
    const int lv = SaveInt(dump, "Lv", 1), points = SaveInt(dump, "StatusInt", 0);

    dump = WinBattle(game);
    ASSERT_EQ(dump["session"]["PageInt"], 9) << at << game.Errors();
    const int levels = dump["session"]["TrunLevelInt"].get<int>();
    EXPECT_GE(levels, 1) << at;
    EXPECT_EQ(SaveInt(dump, "Lv", 1), lv + levels) << at;
    EXPECT_EQ(SaveInt(dump, "StatusInt", 0), points + 5 * levels) << at;
    EXPECT_EQ(Message(dump).rfind("クリア！\n合計：", 0), 0u) << at << Message(dump);
    EXPECT_EQ(dump["objects"]["Main"]["RankObj"]["shown"], true) << at;
    dump = DismissOverlays(game, seen);
    ASSERT_EQ(TopScene(dump), "Main") << at;

    game.Send("tap Page1Go");
    dump = game.Dump();
    ASSERT_EQ(dump["session"]["PageInt"], 10) << at << game.Errors();
    EXPECT_EQ(Message(dump),
              Texts().Get("enemy." + std::to_string(character) + ".closing.1", false))
        << at;
    const bool twoLines = stage == 5 || stage == 15;
    EXPECT_EQ(SaveInt(dump, "ClearInt", 0), twoLines ? stage - 1 : stage) << at;
    if (twoLines) {
      game.Send("wait 0.5");
      game.Send("tap Page1Go");
      dump = game.Dump();
      EXPECT_EQ(dump["session"]["PageInt"], 10) << at;
      EXPECT_EQ(Message(dump), Texts().Get("enemy.5.closing.2", false)) << at;
      EXPECT_EQ(SaveInt(dump, "ClearInt", 0), stage) << at;
    }
    EXPECT_EQ(SaveInt(dump, "Lv", 1), lv + levels) << at << ": no second credit";
    game.Send("wait 0.5");
    game.Send("tap Page1Go");
  }
  // Stage 20 won: the game stays on stage 20.
  const json dump = game.Dump();
  EXPECT_EQ(dump["session"]["PageInt"], 1);
  EXPECT_EQ(dump["session"]["TekiInt"], 20);
  EXPECT_EQ(SaveInt(dump, "ClearInt", 0), 20);
  EXPECT_EQ(seen.reviews, 1) << "the review is asked for at the first battle end only";
  EXPECT_GT(seen.ads, 1) << "the next interstitial is asked for as one shows";
  EXPECT_EQ(game.Finish(), 0) << game.Errors();
}

// A lost battle on its battle-end page, with the review already asked for.
json LoseBattle(DriverSession& game) {
  // Both values are stored before the wait, so the game passes the start scene without a tap on
  // StartTu and page 9 brings no review dialog.
  game.Send("save StartTuF true");
  game.Send("save ReviewInt 1");
  game.Send("wait 3.2");
  json dump = game.Dump();
  for (int taps = 0; taps < 4 && dump["session"]["PageInt"] == 1; ++taps) {
    game.Send("wait 0.5");
    game.Send("tap Page1Go");
    dump = game.Dump();
  }
  game.Send("set HP 0");
  game.Send("tap TujoATK");
  game.Send("wait 0.5");
  game.Send("tap Page1Go");
  game.Send("wait 1.1");
  // The counts are not needed here and are dropped.
  Overlays seen;
  return DismissOverlays(game, seen);
}

TEST(ProgressionPlay, WatchingTheRewardedAdAfterADefeatGrantsTheOfferedLevels) {
  testsupport::TempDir data;
  DriverSession game(data.Path());
  json dump = LoseBattle(game);
  ASSERT_EQ(dump["session"]["PageInt"], 9) << game.Errors();
  ASSERT_EQ(dump["session"]["HP"], 0);
  // The offer is the battle's levels times a drawn factor: 2 levels and a factor of 3 offer 6,
  // worth 30 status points.
  const int offered =
      dump["session"]["TrunLevelInt"].get<int>() * dump["session"]["AdsRansu"].get<int>();
  const auto& main = dump["objects"]["Main"];
  EXPECT_EQ(main["AdsBtn"]["shown"], true);
  EXPECT_EQ(main["AdsText"]["text"], "「Lv." + std::to_string(offered) + "」\nCMをみて入手");
  EXPECT_EQ(Message(dump).rfind("ゲームオーバー\n合計：", 0), 0u) << Message(dump);
  // Read on page 9, after anything the battle end itself credited, so the later difference is the
  // ad's reward alone.
  const int lv = SaveInt(dump, "Lv", 1), points = SaveInt(dump, "StatusInt", 0);

  game.Send("tap AdsReward");
  dump = game.Dump();
  ASSERT_EQ(TopScene(dump), "HouseAd") << "the ad covers the game";
  game.Send("wait 5.1");
  game.Send("tap HouseAdClose");
  dump = game.Dump();
  EXPECT_EQ(dump["scenes"], json::array({"Main"}));
  EXPECT_EQ(dump["session"]["PageInt"], 1);
  EXPECT_EQ(SaveInt(dump, "Lv", 1), lv + offered);
  EXPECT_EQ(SaveInt(dump, "StatusInt", 0), points + 5 * offered);
  EXPECT_EQ(game.Finish(), 0) << game.Errors();
}

TEST(ProgressionPlay, WithoutALoadedAdTheRewardButtonIsDimmedAndSaysItIsLoading) {
  testsupport::TempDir data;
  DriverSession game(data.Path(), {"--ads-fail"});
  json dump = LoseBattle(game);
  ASSERT_EQ(dump["session"]["PageInt"], 9) << game.Errors();
  const auto& main = dump["objects"]["Main"];
  EXPECT_EQ(main["AdsBtn"]["shown"], true);
  EXPECT_EQ(main["AdsBtn"]["enabled"], false);
  EXPECT_EQ(main["AdsLoadingTxt"]["shown"], true);
  EXPECT_EQ(main["AdsLoadingTxt"]["text"], Texts().Get("housead.loading", false));
  const int lv = SaveInt(dump, "Lv", 1);
  // A finger on the dimmed button.
  const auto& rect = main["AdsBtn"]["rect"];
  game.Send("tapAt " + std::to_string(rect[0].get<float>() + rect[2].get<float>() / 2) + " " +
            std::to_string(rect[1].get<float>() + rect[3].get<float>() / 2));
  game.Send("wait 1");
  dump = game.Dump();
  EXPECT_EQ(dump["scenes"], json::array({"Main"}));
  EXPECT_EQ(dump["session"]["PageInt"], 9);
  EXPECT_EQ(SaveInt(dump, "Lv", 1), lv);
  EXPECT_EQ(game.Finish(), 0) << game.Errors();
}

TEST(ProgressionPlay, TheGallerysBackButtonOnTheBattleEndStartsTheNextBattle) {
  testsupport::TempDir data;
  DriverSession game(data.Path());
  game.Send("save StartTuF true");
  game.Send("save ReviewInt 1");
  // Three cleared stages put the player on stage 4, the one fought here.
  game.Send("save ClearInt 3");
  game.Send("wait 3.2");
  Overlays seen;
  WinBattle(game);
  json dump = DismissOverlays(game, seen);
  ASSERT_EQ(dump["session"]["PageInt"], 9) << game.Errors();
  const int lv = SaveInt(dump, "Lv", 1);

  // The option menu opens without a handler, which the driver cannot tap.
  game.Send("call GallaryGo");
  dump = game.Dump();
  ASSERT_EQ(dump["scenes"], json::array({"Gallary"}));
  const auto& gallery = dump["objects"]["Gallary"];
  // The Kyara objects checked here are covers over the entries: hidden means open, shown means
  // still locked.
  EXPECT_EQ(gallery["Kyara03"]["shown"], false) << "stage 3 is cleared";
  EXPECT_EQ(gallery["Kyara04"]["shown"], true) << "stage 4 is being fought";
  game.Send("tap GallaryBack");
  EXPECT_EQ(game.Dump()["scenes"], json::array({"AdMob"})) << "through the start scene";
  game.Send("wait 3.5");
  dump = game.Dump();
  EXPECT_EQ(dump["scenes"], json::array({"Main"}));
  EXPECT_EQ(dump["session"]["PageInt"], 1);
  EXPECT_EQ(dump["session"]["TekiInt"], 4) << "the stage was not cleared: no page 10";
  EXPECT_EQ(SaveInt(dump, "Lv", 1), lv) << "no second credit of the battle end";
  EXPECT_EQ(game.Finish(), 0) << game.Errors();
}

}  // namespace
