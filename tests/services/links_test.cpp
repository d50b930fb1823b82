// The link buttons: each opens exactly its own address of this build and
// changes nothing else; the scene's buttons reach them.
#include "services/Links.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/links/LinkOpener.h"
#include "support/StoreHarness.h"

namespace {

using testsupport::StoreGame;

const std::vector<std::string>& Opened(StoreGame& game) {
  return game.Layers().RecordedLinks()->Opened();
}

TEST(Links, EachHandlerOpensItsOwnAddressAndNothingElse) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.State().PageInt = 2;
  game.EnterBattle();
  const game::SessionState before = game.State();
  const auto saveBefore = game.Save().Dump();
  std::set<std::string_view> seen;
  for (const services::Link& link : services::Links) {
    // A reload would build the scene again from data and show this again.
    game.Object("Background").SetActive(false);
    game.Press(std::string(link.handler));
    ASSERT_FALSE(Opened(game).empty()) << link.handler;
    EXPECT_EQ(Opened(game).back(), link.address) << link.handler;
    EXPECT_FALSE(game.Object("Background").ActiveSelf()) << link.handler << " reloaded the scene";
    EXPECT_EQ(game.State().PageInt, before.PageInt) << link.handler;
    EXPECT_EQ(game.State().Turn, before.Turn) << link.handler;
    seen.insert(link.address);
  }
  EXPECT_EQ(Opened(game).size(), services::Links.size());
  EXPECT_EQ(seen.size(), services::Links.size()) << "eleven different addresses";
  EXPECT_EQ(game.Save().Dump(), saveBefore) << "the save is untouched";
}

TEST(Links, EveryAddressOfTheBuildCanBeOpenedAndNoOther) {
  platform::RecordedLinkLauncher launcher;
  platform::LinkOpener opener(services::LinkAddresses(), launcher);
  EXPECT_EQ(opener.Allowed().size(), services::Links.size()) << "each is a plain web address";
  for (const services::Link& link : services::Links) {
    const bool store = link.handler != "ZELVOURL" && link.handler != "MyTwitterURL" &&
                       link.handler != "PraivasyURL";
    if (store) {
      EXPECT_NE(link.address.find("/store/apps/"), std::string_view::npos) << link.handler;
    }
  }
  EXPECT_NE(services::config::PraivasyURL.find("/policy/"), std::string_view::npos);
  EXPECT_FALSE(opener.Open(std::string(services::config::ReviewURL) + "&x"));
}

TEST(Links, TheOptionAndInformationButtonsReachTheirHandlers) {
  testsupport::TempDir data;
  StoreGame game(data.Path());
  game.State().PageInt = 2;
  game.EnterBattle();
  struct Case {
    const char* button;
    std::string_view address;
  };
  const Case cases[] = {
      {"ReviewRequestBtn", services::config::ReviewURL},
      {"BugReportBtn", services::config::MyTwitterURL},
      {"PrivacyPolicyBtn", services::config::PraivasyURL},
      {"VompelBtn", services::config::VompelURL},
      {"KestrineBtn", services::config::KestrineURL},
      {"DralmiBtn", services::config::DralmiURL},
      {"FosskBtn", services::config::FosskURL},
      {"MiruneTapBtn", services::config::MiruneTapURL},
      {"MiruneTapGirlBtn", services::config::MiruneTapGirlURL},
      {"ZELVOGameBtn", services::config::ZELVOGameURL},
      {"ZELVOProfileBtn", services::config::ZELVOURL},
  };
  ASSERT_TRUE(game.Tap("OptionBtn"));
  ASSERT_TRUE(game.Tap("ZELVOBtn")) << "the maker's page lists its games";
  for (const Case& c : cases) {
    ASSERT_TRUE(game.Tap(c.button)) << c.button;
    EXPECT_EQ(Opened(game).back(), c.address) << c.button;
  }
  ASSERT_TRUE(game.Tap("GalleryBtn"));
  EXPECT_EQ(game.TopScene(), "Gallary");
}

}  // namespace
