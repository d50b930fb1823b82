#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <regex>
#include <thread>
#include <vector>

#include "ApiServer.h"
#include "TestStores.h"
#include "api/FailedTries.h"
#include "api/TransferApi.h"
#include "api/TransferSecrets.h"
#include "store/OpenStore.h"

namespace rankserver {
namespace {

using nlohmann::json;
using testing::ApiServer;
using testing::KindName;
using testing::kJson;

constexpr const char* kSaves = "/v1/saves";
constexpr const char* kRestore = "/v1/saves/restore";
constexpr std::int64_t kDay = 24 * 3600;

const json kSave = json::parse(R"({"save": {"flags": {"StartTuF": true}, "format": 1,
  "ints": {"Lv": 37, "StatusInt": 12}}, "records": {"board_HiScore_objectId": "0123456789abcdef0123456789abcdef"}})");

// The API over one store of the parameter's kind, with a calendar the test
// moves and no request limit.
class TransferTest : public testing::StoreKindTest {
 protected:
  void SetUp() override {
    StoreKindTest::SetUp();
    if (IsSkipped()) return;
    transferStore_ = OpenTransferStore(Database().Db());
    TransferLimits limits;
    limits.maxFailuresPerAddress = 1000;
    transfers_ =
        std::make_unique<TransferApi>(*transferStore_, limits, [this] { return now_.load(); });
    ServerSettings settings;
    settings.rateLimitPerMinute = 0;
    server_ =
        std::make_unique<ApiServer>(Store(), settings, FrontLimits(settings, 2), transfers_.get());
  }

  httplib::Result Post(const char* path, const json& body) {
    return server_->Client()->Post(path, body.dump(), kJson);
  }

  std::string MakeCode(const std::string& password, const json& save = kSave) {
    const auto made = Post(kSaves, {{"password", password}, {"save", save}});
    EXPECT_EQ(made->status, 201) << made->body;
    return json::parse(made->body).at("code");
  }

  httplib::Result Restore(const std::string& code, const std::string& password) {
    return Post(kRestore, {{"code", code}, {"password", password}});
  }

  std::atomic<std::int64_t> now_{1'800'000'000};
  std::unique_ptr<TransferStore> transferStore_;
  std::unique_ptr<TransferApi> transfers_;
  std::unique_ptr<ApiServer> server_;
};

TEST_P(TransferTest, TheSaveComesBackOnceForItsCodeAndPassword) {
  const auto made = Post(kSaves, {{"password", "みおな22"}, {"save", kSave}});
  ASSERT_EQ(made->status, 201) << made->body;
  EXPECT_EQ(made->get_header_value("Cache-Control"), "no-store");
  const auto answer = json::parse(made->body);
  EXPECT_EQ(answer.at("expiresInDays"), 30);
  const std::string code = answer.at("code");
  EXPECT_TRUE(
      std::regex_match(code, std::regex("[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}-[2-9A-HJ-NP-Z]{4}")))
      << code;

  // Typed as a player may type it: small letters, spaces for the hyphens.
  std::string typed = code;
  for (auto& c : typed) c = c == '-' ? ' ' : static_cast<char>(std::tolower(c));
  const auto restored = Restore(typed, "みおな22");
  ASSERT_EQ(restored->status, 200) << restored->body;
  EXPECT_EQ(json::parse(restored->body), (json{{"save", kSave}}));

  EXPECT_EQ(Restore(code, "みおな22")->status, 403) << "a code is spent by its restore";
  // A new code can be made at any time, for the same save or another.
  EXPECT_NE(MakeCode("みおな22"), code);
}

// The answer of every wrong case, compared with the first.
TEST_P(TransferTest, EveryWrongCaseGetsTheSameRefusal) {
  struct Case {
    const char* what;
    std::function<httplib::Result()> attempt;
  };
  const std::string spent = MakeCode("pass");
  ASSERT_EQ(Restore(spent, "pass")->status, 200);
  const std::string locked = MakeCode("pass");
  for (int i = 0; i < 5; ++i) Restore(locked, "wrong");
  const std::string expiring = MakeCode("pass");
  const std::string kept = MakeCode("pass");
  const std::vector<Case> cases = {
      {"a wrong password", [&] { return Restore(kept, "Pass"); }},
      {"an unknown code", [&] { return Restore("2345-6789-ABCD", "pass"); }},
      {"a text that is no code", [&] { return Restore("O0I1-not-a-code", "pass"); }},
      {"a code one symbol short", [&] { return Restore(kept.substr(0, kept.size() - 1), "pass"); }},
      {"a spent code", [&] { return Restore(spent, "pass"); }},
      {"a locked code with its right password", [&] { return Restore(locked, "pass"); }},
      {"an expired code",
       [&] {
         now_ += 30 * kDay;
         return Restore(expiring, "pass");
       }},
  };
  std::optional<std::pair<int, std::string>> first;
  for (const auto& c : cases) {
    const auto answer = c.attempt();
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->status, 403) << c.what;
    if (!first) first = {answer->status, answer->body};
    EXPECT_EQ(answer->body, first->second) << c.what;
  }
}

TEST_P(TransferTest, FiveTriesLockACodeAndFewerDoNot) {
  const std::string code = MakeCode("right");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Restore(code, "wrong")->status, 403);
  EXPECT_EQ(Restore(code, "right")->status, 200) << "the fifth try is still a try";

  const std::string locked = MakeCode("right");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Restore(locked, "wrong")->status, 403);
  EXPECT_EQ(Restore(locked, "right")->status, 403);
}

TEST_P(TransferTest, TwoRestoresAtOnceCannotBothWin) {
  for (int round = 0; round < 3; ++round) {
    const std::string code = MakeCode("right");
    std::atomic<int> won{0};
    std::vector<std::thread> players;
    for (int i = 0; i < 4; ++i)
      players.emplace_back([&] {
        if (Restore(code, "right")->status == 200) ++won;
      });
    for (auto& player : players) player.join();
    EXPECT_EQ(won, 1);
  }
}

TEST_P(TransferTest, TheSaveAndThePasswordHaveLimits) {
  // A body of the largest size is taken, one byte more is refused, saying so.
  json big = {{"password", "pass"}, {"save", {{"pad", ""}}}};
  const std::size_t frame = big.dump().size();
  big["save"]["pad"] = std::string(64 * 1024 - frame, 'x');
  EXPECT_EQ(Post(kSaves, big)->status, 201);
  big["save"]["pad"] = std::string(64 * 1024 - frame + 1, 'x');
  const auto tooLarge = Post(kSaves, big);
  ASSERT_TRUE(tooLarge);
  EXPECT_EQ(tooLarge->status, 413);
  EXPECT_NE(tooLarge->body.find("at most 65536 bytes"), std::string::npos) << tooLarge->body;
  // The ranking's own routes keep their small limit.
  const auto bigScore =
      server_->Client()->Post("/v1/classes/HiScore/objects", std::string(8192, ' '), kJson);
  EXPECT_EQ(bigScore->status, 413);

  struct Case {
    json body;
    const char* what;
  };
  const std::vector<Case> refused = {
      {{{"password", "abc"}, {"save", kSave}}, "a password of three characters"},
      {{{"password", std::string(33, 'a')}, {"save", kSave}}, "a password of 33 characters"},
      {{{"password", 1234}, {"save", kSave}}, "a password that is a number"},
      {{{"password", "pass"}, {"save", "Lv 99"}}, "a save that is no object"},
      {{{"password", "pass"}}, "no save"},
      {{{"password", "pass"}, {"save", kSave}, {"more", 1}}, "a key more"},
  };
  for (const auto& c : refused) EXPECT_EQ(Post(kSaves, c.body)->status, 400) << c.what;
}

TEST_P(TransferTest, TheLogNeverHoldsACodeAPasswordOrASave) {
  ::testing::internal::CaptureStderr();
  const std::string code = MakeCode("secret-pw", {{"marker", "save-contents-here"}});
  Restore(code, "wrong-pw");
  Restore("2345-6789-ABCD", "other-pw");
  Restore(code, "secret-pw");
  Restore(code, "secret-pw");
  const std::string log = ::testing::internal::GetCapturedStderr();
  std::string bare = code;
  std::erase(bare, '-');
  for (const std::string& secret :
       {code, bare, code.substr(0, 4), std::string("2345"), std::string("secret-pw"),
        std::string("wrong-pw"), std::string("other-pw"), std::string("save-contents-here")})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
}

INSTANTIATE_TEST_SUITE_P(Stores, TransferTest, ::testing::Values("sqlite", "postgresql"), KindName);

TEST(TransferSecrets, CodesAreTwelveSymbolsOfTheAlphabetAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto code = TransferSecrets::NewCode();
    const auto bare = TransferSecrets::NormaliseCode(code);
    ASSERT_TRUE(bare) << code;
    EXPECT_EQ(bare->size(), 12u);
    seen.insert(*bare);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(TransferSecrets::kAlphabet.size(), 32u) << "five bits a symbol";
}

TEST(FailedTries, AnAddressPastItsFailuresWaitsForItsWindow) {
  auto now = std::chrono::steady_clock::time_point{};
  FailedTries tries(3, std::chrono::seconds(3600), [&] { return now; });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tries.BlockedFor("192.0.2.7"), 0);
    tries.Note("192.0.2.7");
  }
  EXPECT_EQ(tries.BlockedFor("192.0.2.7"), 3600);
  EXPECT_EQ(tries.BlockedFor("192.0.2.8"), 0) << "another address is not held";
  tries.Note("2001:db8:1:2::1");
  tries.Note("2001:db8:1:2::2");
  tries.Note("2001:db8:1:2:ffff::3");
  EXPECT_GT(tries.BlockedFor("2001:db8:1:2::9"), 0) << "IPv6 is counted per /64";
  now += std::chrono::seconds(3600);
  EXPECT_EQ(tries.BlockedFor("192.0.2.7"), 0);
}

// The per-address limit as the API answers it: refused with Retry-After,
// even for the right code and password, until the window ends.
TEST(TransferApiLimit, AnAddressWithTooManyFailuresIsHeldBack) {
  testing::TestDatabase database("sqlite");
  auto store = database.Open();
  auto transferStore = OpenTransferStore(database.Db());
  TransferLimits limits;
  limits.maxFailuresPerAddress = 2;
  auto now = std::chrono::steady_clock::time_point{};
  TransferApi transfers(*transferStore, limits, {}, [&] { return now; });
  ServerSettings settings;
  settings.rateLimitPerMinute = 0;
  ApiServer server(*store, settings, FrontLimits(settings, 2), &transfers);
  auto client = server.Client();
  const auto made = client->Post(kSaves, json{{"password", "pass"}, {"save", kSave}}.dump(), kJson);
  const std::string code = json::parse(made->body).at("code");
  const auto restore = [&](const char* password) {
    return client->Post(kRestore, json{{"code", code}, {"password", password}}.dump(), kJson);
  };
  EXPECT_EQ(restore("wrong")->status, 403);
  EXPECT_EQ(restore("wrong")->status, 403);
  const auto held = restore("pass");
  EXPECT_EQ(held->status, 429);
  EXPECT_EQ(held->get_header_value("Retry-After"), "3600");
  now += std::chrono::hours(1);
  EXPECT_EQ(restore("pass")->status, 200);
}

}  // namespace
}  // namespace rankserver
