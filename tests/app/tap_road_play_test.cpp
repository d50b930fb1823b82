// A finger's tap takes one road, however the game is played: the same
// script with taps, drags and keys at screen positions, played headless and
// through the window (its renderer on SDL's offscreen driver, the taps put
// into SDL's event queue in window coordinates), ends in the same dumps.
// Each case also checks what the tap met there.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "ranking/RankingTestSupport.h"
#include "services/Links.h"
#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::PlayResult;

struct BothRoads {
  PlayResult headless, window;
};

// The window is a device of its own density, so its banners' size in dp,
// and with it their height on the screen, may round to a pixel apart.
void ExpectSameBanners(const json& headless, const json& window) {
  ASSERT_EQ(window.size(), headless.size()) << window.dump() << " in place of " << headless.dump();
  for (std::size_t b = 0; b < headless.size(); ++b) {
    EXPECT_EQ(window[b]["position"], headless[b]["position"]);
    EXPECT_EQ(window[b]["game"], headless[b]["game"]);
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_NEAR(window[b]["rect"][k].get<float>(), headless[b]["rect"][k].get<float>(), 1.0f)
          << "banner " << b;
  }
}

// The window maps its pixels back to the reference screen, so the place of
// the last tap may round to a pixel apart.
void ExpectSameTapPlace(const json& headless, const json& window) {
  ASSERT_EQ(window.is_object(), headless.is_object()) << window.dump();
  if (!headless.is_object()) return;
  for (std::size_t k = 0; k < 2; ++k)
    EXPECT_NEAR(window["at"][k].get<float>(), headless["at"][k].get<float>(), 1.0f) << "tap at";
}

// Plays the script headless and in the window, each on a fresh data folder
// that `prepare` may fill first, and checks that both end alike.
template <class Prepare>
BothRoads PlayBoth(const std::string& script, Prepare prepare) {
  BothRoads runs;
  testsupport::TempDir headlessData, windowData, work;
  prepare(headlessData.Path());
  prepare(windowData.Path());
  runs.headless = testsupport::Play(headlessData.Path(), script);
  runs.window =
      testsupport::Play(windowData.Path(), script, {.screenshot = work.Path() / "shot.png"});
  EXPECT_EQ(runs.headless.status, 0) << runs.headless.err;
  EXPECT_EQ(runs.window.status, 0) << runs.window.err;
  EXPECT_EQ(runs.window.dumps.size(), runs.headless.dumps.size());
  for (std::size_t i = 0; i < runs.window.dumps.size() && i < runs.headless.dumps.size(); ++i) {
    json headless = runs.headless.dumps[i], window = runs.window.dumps[i];
    ExpectSameBanners(headless["banners"], window["banners"]);
    ExpectSameTapPlace(headless["lastTap"], window["lastTap"]);
    for (json* dump : {&headless, &window}) {
      dump->erase("banners");
      if (dump->at("lastTap").is_object()) dump->at("lastTap").erase("at");
    }
    EXPECT_TRUE(window == headless)
        << "dump " << i << ", what the window has in place of the headless run's: "
        << json::diff(headless, window).dump();
  }
  return runs;
}
BothRoads PlayBoth(const std::string& script) {
  return PlayBoth(script, [](const std::filesystem::path&) {});
}

bool Contains(const json& object, float x, float y) {
  const json& r = object.at("rect");
  return x >= r[0].get<float>() && y >= r[1].get<float>() &&
         x < r[0].get<float>() + r[2].get<float>() && y < r[1].get<float>() + r[3].get<float>();
}

// The first stage's command page, as a player reaches it.
constexpr const char* CommandPage = R"(save StartTuF true
wait 3.2
wait 0.5
tap Page1Go
tap Page1Go
wait 0.5
)";

TEST(TapRoad, DuringTheAttackFlashTheOverlayTakesTheContinueTap) {
  const std::string script = std::string(CommandPage) +
                             "tapAt 280 1423\n"  // the attack command
                             "dump\n"
                             "tapAt 540 1500\n"  // the continue control, under the flash
                             "dump\n"
                             "wait 0.5\n"
                             "tapAt 540 1500\n"  // the flash is over
                             "dump\n";
  const BothRoads runs = PlayBoth(script);
  ASSERT_EQ(runs.headless.dumps.size(), 3u);
  const json& flash = runs.headless.dumps[0];
  EXPECT_EQ(flash["session"]["PageInt"], 3);
  EXPECT_EQ(flash["objects"]["Main"]["Kuro"]["shown"], true);
  EXPECT_TRUE(Contains(flash["objects"]["Main"]["BTN"], 540, 1500));
  EXPECT_EQ(runs.headless.dumps[1]["session"]["PageInt"], 3) << "the tap went through the flash";
  EXPECT_EQ(runs.headless.dumps[2]["session"]["PageInt"], 8);

  // A call, which means to bypass the screen, reaches the control's handler under the flash.
  testsupport::TempDir data;
  const PlayResult byHandler = testsupport::Play(
      data.Path(), std::string(CommandPage) + "tap TujoATK\ncall Page1Go\ndump\n");
  ASSERT_EQ(byHandler.status, 0) << byHandler.err;
  EXPECT_EQ(byHandler.dumps.at(0)["session"]["PageInt"], 8);
}

TEST(TapRoad, APanelOverTheCommandsTakesTheirTapsAndItsOwnButtonsWork) {
  const std::string script = std::string(CommandPage) +
                             "tapAt 139 236\n"   // the option button opens its panel
                             "tapAt 280 1423\n"  // where the attack command is, under it
                             "dump\n"
                             "key Escape\n"  // the panel's back button
                             "key 1\n"       // the attack command's key
                             "dump\n";
  const BothRoads runs = PlayBoth(script);
  ASSERT_EQ(runs.headless.dumps.size(), 2u);
  const json& covered = runs.headless.dumps[0];
  EXPECT_EQ(covered["objects"]["Main"]["OptionObj"]["shown"], true);
  EXPECT_TRUE(Contains(covered["objects"]["Main"]["AttackBtn"], 280, 1423));
  EXPECT_EQ(covered["session"]["PageInt"], 2) << "the attack went through the panel";
  const json& closed = runs.headless.dumps[1];
  EXPECT_EQ(closed["objects"]["Main"]["OptionObj"]["shown"], false);
  EXPECT_EQ(closed["session"]["PageInt"], 3);
}

TEST(TapRoad, AGalleryLockCoverTakesTheTapOfTheEntryUnderIt) {
  // Stage 1 cleared: its entry is open, the second is still under its cover.
  const std::string script = std::string(CommandPage) +
                             "save ClearInt 1\n"
                             "tapAt 139 236\n"  // the option panel
                             "tapAt 290 988\n"  // its gallery button
                             "tapAt 772 400\n"  // the second entry's lock cover
                             "dump\n"
                             "tapAt 307 400\n"  // the first entry
                             "dump\n";
  const BothRoads runs = PlayBoth(script);
  ASSERT_EQ(runs.headless.dumps.size(), 2u);
  const json& locked = runs.headless.dumps[0]["objects"]["Gallary"];
  EXPECT_EQ(runs.headless.dumps[0]["scenes"], json::array({"Gallary"}));
  EXPECT_EQ(locked["Kyara02"]["shown"], true);
  EXPECT_TRUE(Contains(locked["GallaryBtn02Obj"], 772, 400));
  EXPECT_EQ(locked["KyaraMode"]["shown"], false) << "the locked entry opened";
  const json& opened = runs.headless.dumps[1]["objects"]["Gallary"];
  EXPECT_EQ(opened["KyaraMode"]["shown"], true);
  EXPECT_EQ(opened["Kyara11"]["shown"], true);
}

TEST(TapRoad, ADragScrollsTheRankingListAndPressesNothing) {
  // Page 9 with the review request dismissed, then the board of 40 records.
  const std::string script = R"(save StartTuF true
set PageInt 9
set SumDamage 1234
wait 8
tap ReviewNotNow
wait 5
tap OnlineSend
settle
dump
drag 540 1400 800 600
settle
dump
)";
  std::vector<std::pair<std::string, double>> records;
  for (int i = 0; i < 40; ++i) records.emplace_back("P" + std::to_string(i), 1000.0 * (i + 1));
  const BothRoads runs = PlayBoth(script, [&](const std::filesystem::path& data) {
    testsupport::EmbeddedBackend{}.Seed(data, records);
  });
  ASSERT_EQ(runs.headless.dumps.size(), 2u);
  const json& before = runs.headless.dumps[0];
  const json& after = runs.headless.dumps[1];
  EXPECT_TRUE(Contains(before["objects"]["Ranking"]["Viewport"], 540, 1400));
  // The drag ends over the send button, which a drag does not press.
  EXPECT_TRUE(Contains(before["objects"]["Ranking"]["SendBtn"], 800, 600));
  const float top = before["objects"]["Ranking"]["Content"]["rect"][1];
  const float scrolled = after["objects"]["Ranking"]["Content"]["rect"][1];
  EXPECT_FLOAT_EQ(top - scrolled, 800.0f) << "the list follows the finger";
  EXPECT_EQ(after["scenes"], before["scenes"]);
  EXPECT_EQ(after["prefs"], before["prefs"]) << "nothing was sent";
  EXPECT_EQ(after["objects"]["Ranking"]["SendBtn"]["enabled"], true);
}

// The addresses the run opened, in order, from its log.
std::vector<std::string> OpenedLinks(const std::string& log) {
  std::vector<std::string> opened;
  const std::string mark = "link opened: ";
  for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at)) {
    at += mark.size();
    opened.push_back(log.substr(at, log.find('\n', at) - at));
  }
  return opened;
}

const json& BannerAt(const json& dump, std::string_view position) {
  for (const json& banner : dump.at("banners"))
    if (banner.at("position") == position) return banner;
  static const json none = json::object();
  ADD_FAILURE() << "no " << position << " banner in " << dump.at("banners").dump();
  return none;
}

TEST(TapRoad, ATapOnABannerOpensItsGameAndReachesNothingUnderIt) {
  struct Case {
    const char* where;
    std::string script;
    const char* bottomGame;
    const char* topGame;
  };
  // A tap on the bottom banner, one on the top banner, then one just above
  // the bottom banner, which the game takes.
  const std::string taps = "dump\ntapAt 540 1840\ntapAt 60 80\ndump\n";
  for (const Case& c : {
           Case{"the command page", std::string(CommandPage) + taps, "VompelURL", "KestrineURL"},
           // The battle end has renewed the bottom banner: the next game's.
           Case{"the battle end under the review dialog",
                "save StartTuF true\nset PageInt 9\nset SumDamage 1234\nwait 8\n" + taps,
                "DralmiURL", "KestrineURL"},
       }) {
    SCOPED_TRACE(c.where);
    const BothRoads runs = PlayBoth(c.script);
    ASSERT_EQ(runs.headless.dumps.size(), 2u);
    const json& before = runs.headless.dumps[0];
    const json& after = runs.headless.dumps[1];
    const json& bottom = BannerAt(before, "bottom");
    const json& top = BannerAt(before, "top");
    EXPECT_EQ(bottom.value("game", ""), c.bottomGame);
    EXPECT_EQ(top.value("game", ""), c.topGame);
    EXPECT_TRUE(Contains(bottom, 540, 1840));
    EXPECT_TRUE(Contains(top, 60, 80));

    const std::vector<std::string> expected = {std::string(services::LinkAddress(c.bottomGame)),
                                               std::string(services::LinkAddress(c.topGame))};
    EXPECT_EQ(OpenedLinks(runs.headless.err), expected);
    EXPECT_EQ(OpenedLinks(runs.window.err), expected);
    // Nothing under the banners was pressed: no page, scene or store changed.
    EXPECT_EQ(after["scenes"], before["scenes"]);
    EXPECT_EQ(after["session"]["PageInt"], before["session"]["PageInt"]);
    EXPECT_EQ(after["save"], before["save"]);
    EXPECT_EQ(after["prefs"], before["prefs"]);
    EXPECT_EQ(after["audio"], before["audio"]);
  }
}

TEST(TapRoad, ThePartOfTheScreenBesideABannerStillTakesTheGamesTaps) {
  // The encounter's continue control ends just above the bottom banner.
  const std::string script = "save StartTuF true\nwait 3.2\nwait 0.5\ndump\ntapAt 540 1745\ndump\n";
  const BothRoads runs = PlayBoth(script);
  ASSERT_EQ(runs.headless.dumps.size(), 2u);
  const json& before = runs.headless.dumps[0];
  EXPECT_TRUE(Contains(before["objects"]["Main"]["BTN"], 540, 1745));
  EXPECT_FALSE(Contains(BannerAt(before, "bottom"), 540, 1745));
  EXPECT_EQ(runs.headless.dumps[1]["session"]["Page1TxtInt"], 2);
  EXPECT_TRUE(OpenedLinks(runs.headless.err).empty());
}

}  // namespace
