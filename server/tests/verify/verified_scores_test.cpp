// --verified-scores over HTTP, on both stores: an install registers, sends
// a real battle's journal with its score and is taken; a forged score, a
// journal edited by one command, a battle replayed with another seed and a
// journal that does not replay are refused 422, and nothing of a refused
// journal is kept.
#include <gtest/gtest.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "ApiServer.h"
#include "JournalPlayer.h"
#include "TestStores.h"
#include "verify/InstallCredentials.h"
#include "verify/OpenInstallStore.h"
#include "verify/VerifiedApi.h"

namespace rankserver {
namespace {

using nlohmann::json;
using testing::JournalPlayer;
using testing::KindName;
using testing::kJson;
using testing::kObjects;

rules::SeedSecret SecretOf(const std::string& hex) {
  rules::SeedSecret secret{};
  sodium_hex2bin(secret.data(), secret.size(), hex.data(), hex.size(), nullptr, nullptr, nullptr);
  return secret;
}

struct Install {
  std::string id;
  std::string key;
  rules::SeedSecret secret;
  httplib::Headers Authorization() const { return {{"Authorization", "Bearer " + id + "." + key}}; }
};

std::string Save(const std::string& name, double score, std::uint64_t from,
                 const std::string& journal) {
  return json{{"name", name},
              {"score", score},
              {"journal", {{"from", from}, {"events", rules::JournalText(journal)}}}}
      .dump();
}

class VerifiedScoresTest : public testing::StoreKindTest {
 protected:
  void SetUp() override {
    StoreKindTest::SetUp();
    if (IsSkipped()) return;
    installs_ = OpenInstallStore(Database().Db());
    scores_ = std::make_unique<VerifiedScores>(*installs_);
    api_ = std::make_unique<VerifiedApi>(*scores_, 32);
    ServerSettings settings;
    settings.rateLimitPerMinute = 0;
    settings.verifiedScores = true;
    settings.maxBodyBytes = 1 << 16;
    // Every test's requests come from 127.0.0.1: a few registrations each.
    settings.registrationsPerRangeHourly = RegistrationsPerRange;
    server_ = std::make_unique<testing::ApiServer>(Store(), settings, api_.get());
    client_ = server_->Client();
  }

  static constexpr int RegistrationsPerRange = 4;
  httplib::Client& Http() { return *client_; }

  Install Register() {
    const auto res = Http().Post("/v1/installs", "", kJson);
    EXPECT_EQ(res->status, 201) << res->body;
    const json body = json::parse(res->body);
    return {body.at("installId"), body.at("installKey"), SecretOf(body.at("seedSecret"))};
  }

  // An install with a secret of the test's, so that its battles are the
  // same on every run.
  Install Known(std::uint8_t fill) {
    Install install{std::string(32, 'a' + fill % 6), std::string(64, 'c'), {}};
    install.secret.fill(fill);
    std::string hex(65, '0');
    sodium_bin2hex(hex.data(), hex.size(), install.secret.data(), install.secret.size());
    hex.pop_back();
    installs_->Add(install.id, {KeyHash(install.key), hex, rules::Progress{}.ToJson().dump()});
    return install;
  }

  // A fresh install that played one battle offline, registered, then one
  // with the server's seeds: its journal and the online battle's score.
  struct Played {
    std::string journal;
    double offlineScore;
    double score;
  };
  static Played Play(const Install& install, std::uint64_t seed) {
    JournalPlayer player(install.secret, seed);
    player.Launch(seed);
    const double offline = player.PlayBattle();
    player.Register();
    // A total of 0 (no blow landed) is anyone's.
    double online = 0;
    for (int battle = 0; battle < 20 && online == 0; ++battle) online = player.PlayBattle();
    return {player.Journal(), offline, online};
  }

 private:
  std::unique_ptr<InstallStore> installs_;
  std::unique_ptr<VerifiedScores> scores_;
  std::unique_ptr<VerifiedApi> api_;
  std::unique_ptr<testing::ApiServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_P(VerifiedScoresTest, TakesTheScoreOfAReplayedBattleAndRefusesAForgedOne) {
  const Install install = Register();
  const Played played = Play(install, 5);

  const auto forged = Http().Post(kObjects, install.Authorization(),
                                  Save("cheater", 999999999999999.0, 0, played.journal), kJson);
  EXPECT_EQ(forged->status, 422) << forged->body;
  // The journal replayed and is kept: the next part starts after it.
  const std::uint64_t replayed = json::parse(forged->body).at("replayed");
  EXPECT_EQ(replayed, played.journal.size());

  // The secret is new each run, so the two totals may be equal.
  if (played.offlineScore != played.score) {
    const auto offline = Http().Post(kObjects, install.Authorization(),
                                     Save("ミオナ", played.offlineScore, replayed, ""), kJson);
    EXPECT_EQ(offline->status, 422) << "a battle before the registration never scores";
  }

  const auto taken = Http().Post(kObjects, install.Authorization(),
                                 Save("ミオナ", played.score, replayed, ""), kJson);
  ASSERT_EQ(taken->status, 201) << taken->body;
  const json body = json::parse(taken->body);
  EXPECT_TRUE(body.contains("objectId"));
  const auto board = Http().Get(std::string(kObjects) + "?limit=5");
  EXPECT_EQ(json::parse(board->body).at("results"),
            (json::array({{{"name", "ミオナ"}, {"score", played.score}}})));
}

TEST_P(VerifiedScoresTest, RefusesAJournalEditedOrOfAnotherSeed) {
  const Install install = Known(1);
  const Install other = Known(2);
  const Played played = Play(install, 9);

  std::string edited = played.journal;
  const char attack = static_cast<char>(rules::CommandEvent(rules::Command::Attack) |
                                        rules::JournalEvent::StartFollows);
  const auto at = edited.rfind(attack);
  ASSERT_NE(at, std::string::npos);
  edited[at] = static_cast<char>(rules::CommandEvent(rules::Command::Evade) |
                                 rules::JournalEvent::StartFollows);
  const struct {
    const char* what;
    const Install& sender;
    std::string journal;
  } cases[] = {
      {"an event that is none", install, played.journal + '\x7f'},
      {"the battle played with another install's seeds", other, played.journal},
      {"one command changed", install, edited},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto res = Http().Post(kObjects, c.sender.Authorization(),
                                 Save("ミオナ", played.score, 0, c.journal), kJson);
    EXPECT_EQ(res->status, 422) << res->body;
    if (c.journal.back() == '\x7f') {
      EXPECT_EQ(json::parse(res->body).at("replayed"), 0) << "refused whole";
    }
  }
  EXPECT_EQ(json::parse(Http().Get(kObjects)->body).at("results"), json::array());
}

TEST_P(VerifiedScoresTest, RefusesRequestsWithoutTheInstallsKey) {
  const Install install = Register();
  const Played played = Play(install, 3);
  Install wrong = install;
  wrong.key[0] = wrong.key[0] == 'a' ? 'b' : 'a';
  const auto none = Http().Post(kObjects, Save("ミオナ", played.score, 0, played.journal), kJson);
  EXPECT_EQ(none->status, 401);
  const auto bad = Http().Post(kObjects, wrong.Authorization(),
                               Save("ミオナ", played.score, 0, played.journal), kJson);
  EXPECT_EQ(bad->status, 401);
  // A part that does not start where the replay stands is answered with
  // where it stands, for the game to send from there.
  const auto ahead = Http().Post(kObjects, install.Authorization(),
                                 Save("ミオナ", played.score, 5, played.journal), kJson);
  EXPECT_EQ(ahead->status, 409);
  EXPECT_EQ(json::parse(ahead->body).at("replayed"), 0);
  // The journal alone, then the score.
  const auto part =
      Http().Post("/v1/installs/journal", install.Authorization(),
                  json{{"from", 0}, {"events", rules::JournalText(played.journal)}}.dump(), kJson);
  ASSERT_EQ(part->status, 200) << part->body;
  EXPECT_EQ(json::parse(part->body).at("replayed"), played.journal.size());
  const auto taken = Http().Post(kObjects, install.Authorization(),
                                 json{{"name", "ミオナ"}, {"score", played.score}}.dump(), kJson);
  EXPECT_EQ(taken->status, 201) << taken->body;
}

// Registrations from one network share a budget (here every request comes
// from 127.0.0.1), so a flood of new installs stops at the range's limit.
TEST_P(VerifiedScoresTest, RegistrationsOfOneRangeStopAtItsLimit) {
  int created = 0;
  std::string lastRefusal;
  for (int i = 0; i < 3 * RegistrationsPerRange; ++i) {
    const auto res = Http().Post("/v1/installs", "", kJson);
    ASSERT_TRUE(res);
    if (res->status == 201) {
      ++created;
    } else {
      ASSERT_EQ(res->status, 429) << res->body;
      lastRefusal = res->body;
    }
  }
  EXPECT_EQ(created, RegistrationsPerRange);
  EXPECT_NE(lastRefusal.find("too many new installs"), std::string::npos) << lastRefusal;
}

INSTANTIATE_TEST_SUITE_P(Stores, VerifiedScoresTest, testing::kStoreKinds, KindName);

}  // namespace
}  // namespace rankserver
