// A transfer code with --verified-scores, on both stores: making it replays
// the install's journal, the code carries the server's own progress and the
// install's records, and the restore hands them to a new install whose next
// battle scores into the same record; the old install keeps its progress but
// no longer writes that record. Also a long offline journal sent in parts
// under the default body limit.
#include <gtest/gtest.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "ApiServer.h"
#include "JournalPlayer.h"
#include "TestStores.h"
#include "api/TransferApi.h"
#include "store/OpenStore.h"
#include "store/PostgresPool.h"
#include "store/SqliteDb.h"
#include "verify/OpenInstallStore.h"
#include "verify/VerifiedApi.h"

namespace rankserver {
namespace {

using nlohmann::json;
using testing::JournalPlayer;
using testing::KindName;

constexpr const char* kObjects = "/v1/classes/HiScore/objects";
constexpr const char* kJson = "application/json";

struct Install {
  std::string id;
  std::string key;
  rules::SeedSecret secret{};

  static Install From(const json& answer) {
    Install install{answer.at("installId"), answer.at("installKey")};
    const std::string hex = answer.at("seedSecret");
    sodium_hex2bin(install.secret.data(), install.secret.size(), hex.data(), hex.size(), nullptr,
                   nullptr, nullptr);
    return install;
  }
  httplib::Headers Authorization() const { return {{"Authorization", "Bearer " + id + "." + key}}; }
};

json Part(std::uint64_t from, const std::string& events) {
  return {{"from", from}, {"events", rules::JournalText(events)}};
}

// One install's player and how much of its journal the server has.
struct Player {
  Player(Install who, std::uint64_t seed, rules::Progress start = {})
      : install(std::move(who)), play(install.secret, seed, std::move(start)) {}

  Install install;
  JournalPlayer play;
  std::size_t sent = 0;

  json Unsent() {
    const std::string& all = play.Journal();
    json part = Part(sent, all.substr(sent));
    sent = all.size();
    return part;
  }
  // Battles on to one whose total is not 0 (a total of 0 is anyone's).
  double PlayScoringBattle() {
    double score = 0;
    for (int battle = 0; battle < 20 && score == 0; ++battle) score = play.PlayBattle();
    return score;
  }
};

class TransferCarryTest : public testing::StoreKindTest {
 protected:
  void SetUp() override {
    StoreKindTest::SetUp();
    if (IsSkipped()) return;
    installs_ = OpenInstallStore(Database().Db());
    scores_ = std::make_unique<VerifiedScores>(*installs_);
    verified_ = std::make_unique<VerifiedApi>(*scores_, 32);
    transferStore_ = OpenTransferStore(Database().Db());
    transfers_ = std::make_unique<TransferApi>(*transferStore_, TransferLimits{}, nullptr,
                                               std::chrono::steady_clock::now, verified_.get());
    ServerSettings settings;
    settings.rateLimitPerMinute = 0;
    settings.verifiedScores = true;
    // The default body limit of the score routes: a long journal goes in parts.
    settings.maxBodyBytes = 4096;
    server_ = std::make_unique<testing::ApiServer>(Store(), settings, FrontLimits(settings, 2),
                                                   transfers_.get(), verified_.get());
    client_ = server_->Client();
  }

  httplib::Client& Http() { return *client_; }

  Install Register() {
    const auto res = Http().Post("/v1/installs", "", kJson);
    EXPECT_EQ(res->status, 201) << res->body;
    return Install::From(json::parse(res->body));
  }

  // A fresh install that played a battle offline, registered and played
  // one with the server's seeds.
  Player Fresh(std::uint64_t seed) {
    Player player(Register(), seed);
    player.play.Launch(seed);
    player.play.PlayBattle();
    player.play.Register();
    return player;
  }

  httplib::Result SendScore(Player& player, double score, const std::string& record = {}) {
    const std::string body =
        json{{"name", "ミオナ"}, {"score", score}, {"journal", player.Unsent()}}.dump();
    if (record.empty()) return Http().Post(kObjects, player.install.Authorization(), body, kJson);
    return Http().Put(std::string(kObjects) + "/" + record, player.install.Authorization(), body,
                      kJson);
  }

  json Board() { return json::parse(Http().Get(std::string(kObjects) + "?limit=10")->body); }

  static constexpr const char* kPassword = "みおな22";
  const json kSave = {{"save", {{"format", 1}, {"ints", {{"Lv", 3}}}}},
                      {"records", json::object()}};

 private:
  std::unique_ptr<InstallStore> installs_;
  std::unique_ptr<VerifiedScores> scores_;
  std::unique_ptr<VerifiedApi> verified_;
  std::unique_ptr<TransferStore> transferStore_;
  std::unique_ptr<TransferApi> transfers_;
  std::unique_ptr<testing::ApiServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_P(TransferCarryTest, TheRestoredInstallScoresIntoTheSameRecordAndTheOldOneMakesItsOwn) {
  Player a = Fresh(5);
  const auto created = SendScore(a, a.PlayScoringBattle());
  ASSERT_EQ(created->status, 201) << created->body;
  const std::string record = json::parse(created->body).at("objectId");

  // A battle more, not yet sent: the code's request brings the replay up to it.
  a.PlayScoringBattle();
  const auto made = Http().Post(
      "/v1/saves", a.install.Authorization(),
      json{{"password", kPassword}, {"save", kSave}, {"journal", a.Unsent()}}.dump(), kJson);
  ASSERT_EQ(made->status, 201) << made->body;
  EXPECT_EQ(json::parse(made->body).at("replayed"), a.play.Journal().size());
  const rules::Progress atTheCode = a.play.Progress();

  const auto restored = Http().Post(
      "/v1/saves/restore",
      json{{"code", json::parse(made->body).at("code")}, {"password", kPassword}}.dump(), kJson);
  ASSERT_EQ(restored->status, 200) << restored->body;
  const json answer = json::parse(restored->body);
  EXPECT_EQ(answer.at("save"), kSave);
  Player b(Install::From(answer.at("install")), 7, atTheCode.HandedOver());
  EXPECT_NE(b.install.id, a.install.id);

  // The restored install begins with a launch, from the progress at the code.
  b.play.Relaunch(77);
  const double bScore = b.PlayScoringBattle();
  // An edited journal (refused whole) or a forged total (its journal kept)
  // is refused after a restore as before.
  std::string journal = b.play.Journal();
  journal.insert(journal.begin() + rules::JournalEvent::LaunchSize, '\x7f');
  const auto edited = Http().Put(
      std::string(kObjects) + "/" + record, b.install.Authorization(),
      json{{"name", "ミオナ"}, {"score", bScore}, {"journal", Part(0, journal)}}.dump(), kJson);
  EXPECT_EQ(edited->status, 422) << edited->body;
  EXPECT_EQ(json::parse(edited->body).at("replayed"), 0);
  EXPECT_EQ(SendScore(b, bScore + 1, record)->status, 422);

  const auto updated = SendScore(b, bScore, record);
  ASSERT_EQ(updated->status, 200) << updated->body;
  EXPECT_EQ(Board().at("results"), (json::array({{{"name", "ミオナ"}, {"score", bScore}}})));

  // The old install plays on with its own progress: the record is no longer
  // its own, so it is told the record is unknown and makes a new one.
  const double aScore = a.PlayScoringBattle();
  const auto notItsOwn = SendScore(a, aScore, record);
  EXPECT_EQ(notItsOwn->status, 404) << notItsOwn->body;
  EXPECT_NE(notItsOwn->body.find("unknown object"), std::string::npos);
  EXPECT_EQ(json::parse(notItsOwn->body).at("replayed"), a.play.Journal().size());
  const auto own = SendScore(a, aScore);
  ASSERT_EQ(own->status, 201) << own->body;
  EXPECT_NE(json::parse(own->body).at("objectId"), record);
  EXPECT_EQ(Board().at("results").size(), 2u);
  EXPECT_EQ(SendScore(b, bScore, record)->status, 200) << "still the restored install's record";
}

TEST_P(TransferCarryTest, ACodeNeedsTheInstallAndAJournalThatReplays) {
  Player a = Fresh(9);
  a.PlayScoringBattle();
  const json unsent = a.Unsent();
  json broken = unsent;
  broken["events"] =
      rules::JournalText(*rules::JournalBytes(unsent["events"].get<std::string>()) + '\x7f');
  const struct {
    const char* what;
    httplib::Headers headers;
    json journal;
    int status;
  } cases[] = {
      {"no install", {}, unsent, 401},
      {"a journal that does not replay", a.install.Authorization(), broken, 422},
      {"a part that does not start where the replay stands", a.install.Authorization(),
       Part(3, "\x20"), 409},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto res = Http().Post(
        "/v1/saves", c.headers,
        json{{"password", kPassword}, {"save", kSave}, {"journal", c.journal}}.dump(), kJson);
    EXPECT_EQ(res->status, c.status) << res->body;
  }
  // Nothing of those replayed: the whole part still goes.
  const auto made = Http().Post(
      "/v1/saves", a.install.Authorization(),
      json{{"password", kPassword}, {"save", kSave}, {"journal", unsent}}.dump(), kJson);
  EXPECT_EQ(made->status, 201) << made->body;
}

// A thousand battles played offline (about 16 bytes each at the first
// levels; two hundred are already over one body) make a journal far over the
// score routes' 4 KiB: in parts cut between events, each under the limit, it
// all replays, and the next battle's score is taken.
TEST_P(TransferCarryTest, ALongOfflineJournalGoesInParts) {
  Player a(Register(), 3);
  a.play.Launch(3);
  for (int battle = 0; battle < 1000; ++battle) a.play.PlayBattle();
  a.play.Register();
  const double score = a.PlayScoringBattle();
  const std::string journal = a.play.Journal();
  ASSERT_GT(rules::JournalText(journal).size(), 3u * 4096) << "far over one body";

  constexpr std::size_t kPartBytes = 2048;
  int parts = 0;
  for (std::size_t at = 0; at < journal.size(); ++parts) {
    const std::string_view rest = std::string_view(journal).substr(at);
    const std::size_t end = rules::JournalPartEnd(rest, kPartBytes);
    ASSERT_LE(end, kPartBytes);
    const auto res = Http().Post("/v1/installs/journal", a.install.Authorization(),
                                 Part(at, std::string(rest.substr(0, end))).dump(), kJson);
    ASSERT_EQ(res->status, 200) << res->body;
    at += end;
    EXPECT_EQ(json::parse(res->body).at("replayed"), at);
  }
  EXPECT_GT(parts, 6);
  a.sent = journal.size();
  EXPECT_EQ(SendScore(a, score)->status, 201);
}

INSTANTIATE_TEST_SUITE_P(Stores, TransferCarryTest, testing::kStoreKinds, KindName);

// The codes of a table made before codes carried an install still restore,
// and new ones carry theirs.
class TransferTableOfAnEarlierVersion : public testing::StoreKindTest {};

TEST_P(TransferTableOfAnEarlierVersion, GainsTheCarriedColumn) {
  const std::string earlier =
      "DROP TABLE IF EXISTS transfer_saves;"
      "CREATE TABLE transfer_saves (code_hash TEXT PRIMARY KEY, password_hash TEXT NOT NULL, "
      "save TEXT NOT NULL, tries INTEGER NOT NULL DEFAULT 0, expires_at BIGINT NOT NULL);"
      "INSERT INTO transfer_saves (code_hash, password_hash, save, expires_at) "
      "VALUES ('earlier', 'hash', '{}', 2000000000)";
  const std::string& db = Database().Db();
  constexpr std::string_view kSqlite = "sqlite:";
  if (db.starts_with(kSqlite)) {
    SqliteDb(db.substr(kSqlite.size())).Exec(earlier);
  } else {
    PgConnection(db).Exec(earlier.c_str());
  }
  const auto transfers = OpenTransferStore(db);
  const auto spent = transfers->Spend("earlier", 0);
  ASSERT_TRUE(spent);
  EXPECT_EQ(spent->save, "{}");
  EXPECT_EQ(spent->carried, "");
  ASSERT_TRUE(transfers->Put({"later", "hash", "{}", 2000000000, R"({"records":[]})"}));
  EXPECT_EQ(transfers->Spend("later", 0)->carried, R"({"records":[]})");
}

INSTANTIATE_TEST_SUITE_P(Stores, TransferTableOfAnEarlierVersion, testing::kStoreKinds, KindName);

}  // namespace
}  // namespace rankserver
