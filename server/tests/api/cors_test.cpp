// Pages of other origins: what their browsers are told, with CORS off (the
// default) and with origins allowed, over the real front.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ApiServer.h"
#include "TestStores.h"
#include "api/Cors.h"

namespace rankserver {
namespace {

using testing::ApiServer;
using testing::kObjects;

constexpr const char* kGame = "https://game.example";
constexpr const char* kOther = "https://other.example:8443";

std::string HeaderOf(const httplib::Result& result, const char* name) {
  return result && result->has_header(name) ? result->get_header_value(name) : "";
}

class CorsTest : public ::testing::Test {
 protected:
  void Serve(std::vector<std::string> allowed) {
    database_ = std::make_unique<testing::TestDatabase>("sqlite");
    store_ = OpenStore(database_->Db());
    ServerSettings settings;
    settings.rateLimitPerMinute = 0;
    settings.allowedOrigins = std::move(allowed);
    server_ = std::make_unique<ApiServer>(*store_, settings);
    client_ = server_->Client();
  }

  httplib::Result Preflight(const char* origin, const char* method, const std::string& path) {
    return client_->Options(path, {{"Origin", origin},
                                   {"Access-Control-Request-Method", method},
                                   {"Access-Control-Request-Headers", "content-type"}});
  }
  httplib::Result Save(const char* origin) {
    return client_->Post(kObjects, {{"Origin", origin}}, R"({"name":"ミオナ","score":12})",
                         "application/json");
  }

  std::unique_ptr<testing::TestDatabase> database_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ApiServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(CorsTest, OffByDefaultNoOriginIsToldItMayRead) {
  Serve({});
  const auto preflight = Preflight(kGame, "POST", kObjects);
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 404) << "no preflight is answered";
  EXPECT_EQ(HeaderOf(preflight, "Access-Control-Allow-Origin"), "");
  const auto saved = Save(kGame);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 201) << "a request with an Origin is served as any other";
  EXPECT_EQ(HeaderOf(saved, "Access-Control-Allow-Origin"), "");
  EXPECT_EQ(HeaderOf(saved, "Vary"), "");
}

TEST_F(CorsTest, AnAllowedOriginsPreflightIsAnsweredForTheApisMethods) {
  Serve({kGame, kOther});
  for (const char* origin : {kGame, kOther}) {
    for (const auto& [method, path] : std::vector<std::pair<const char*, std::string>>{
             {"POST", kObjects},
             {"PUT", std::string(kObjects) + "/abc"},
             {"GET", "/v1/classes/HiScore/count?scoreGreaterThan=1"}}) {
      const auto preflight = Preflight(origin, method, path);
      ASSERT_TRUE(preflight) << origin << " " << method;
      EXPECT_EQ(preflight->status, 204) << origin << " " << method;
      EXPECT_EQ(HeaderOf(preflight, "Access-Control-Allow-Origin"), origin);
      EXPECT_NE(HeaderOf(preflight, "Access-Control-Allow-Methods").find(method), std::string::npos)
          << method;
      EXPECT_EQ(HeaderOf(preflight, "Access-Control-Allow-Headers"), "Content-Type, Authorization");
      EXPECT_EQ(HeaderOf(preflight, "Vary"), "Origin");
    }
  }
}

TEST_F(CorsTest, OnlyAnAllowedOriginIsToldItMayReadTheAnswer) {
  Serve({kGame});
  const auto saved = Save(kGame);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 201);
  EXPECT_EQ(HeaderOf(saved, "Access-Control-Allow-Origin"), kGame);
  EXPECT_EQ(HeaderOf(saved, "Access-Control-Expose-Headers"), "Retry-After");
  EXPECT_EQ(HeaderOf(saved, "Vary"), "Origin");
  const auto id = nlohmann::json::parse(saved->body).at("objectId").get<std::string>();
  const auto read = client_->Get(std::string(kObjects) + "/" + id, {{"Origin", kGame}});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 200);
  EXPECT_EQ(HeaderOf(read, "Access-Control-Allow-Origin"), kGame);

  // Another origin, one that only starts like the allowed one, and none.
  for (const char* origin : {kOther, "https://game.example.evil", "http://game.example", ""}) {
    const auto preflight = Preflight(origin, "POST", kObjects);
    ASSERT_TRUE(preflight);
    EXPECT_NE(preflight->status, 204) << origin;
    EXPECT_EQ(HeaderOf(preflight, "Access-Control-Allow-Origin"), "") << origin;
    const auto other = Save(origin);
    ASSERT_TRUE(other);
    EXPECT_EQ(HeaderOf(other, "Access-Control-Allow-Origin"), "") << origin;
  }
}

TEST(CorsOrigins, TheSettingTakesOriginsOnly) {
  for (const char* good : {"https://game.example", "http://127.0.0.1:8080", "http://[::1]:8080",
                           "https://a-b.example.com:443"})
    EXPECT_TRUE(CorsPolicy::IsOrigin(good)) << good;
  for (const char* bad : {"", "*", "null", "game.example", "ftp://game.example",
                          "https://game.example/", "https://game.example/page",
                          "https://Game.Example", "https://game.example:", "https://-x.example",
                          "https://game.example\r\nX: y", "javascript:alert(1)"})
    EXPECT_FALSE(CorsPolicy::IsOrigin(bad)) << bad;

  const auto parsed = ParseCommandLine(
      {"--allow-origin", "https://game.example", "--allow-origin", "http://127.0.0.1:8080"});
  ASSERT_TRUE(parsed.settings) << parsed.error;
  EXPECT_EQ(parsed.settings->allowedOrigins,
            (std::vector<std::string>{"https://game.example", "http://127.0.0.1:8080"}));
  EXPECT_TRUE(ParseCommandLine({}).settings->allowedOrigins.empty());
  EXPECT_FALSE(ParseCommandLine({"--allow-origin", "*"}).settings);
}

}  // namespace
}  // namespace rankserver
