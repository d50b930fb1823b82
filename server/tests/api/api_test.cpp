#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

#include "ApiServer.h"
#include "TestStores.h"
#include "api/ObjectId.h"
#include "api/Validation.h"
#include "http/HttpMessage.h"

namespace rankserver {
namespace {

using nlohmann::json;
using testing::ApiServer;
using testing::KindName;
using testing::kJson;
using testing::kObjects;

std::string Body(const std::string& name, double score) {
  return json{{"name", name}, {"score", score}}.dump();
}

class ApiTest : public testing::StoreKindTest {
 protected:
  void SetUp() override {
    StoreKindTest::SetUp();
    if (IsSkipped()) return;
    ServerSettings settings;
    settings.rateLimitPerMinute = 0;
    server_ = std::make_unique<ApiServer>(Store(), settings);
    client_ = server_->Client();
  }

  httplib::Client& Http() { return *client_; }

  // POSTs a record and returns its id.
  std::string Create(const std::string& name, double score) {
    const auto res = Http().Post(kObjects, Body(name, score), kJson);
    EXPECT_EQ(res->status, 201) << res->body;
    return json::parse(res->body).at("objectId");
  }

 private:
  std::unique_ptr<ApiServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_P(ApiTest, EveryOperationAnswersAsAgreed) {
  const auto health = Http().Get("/v1/health");
  EXPECT_EQ(health->status, 200);
  EXPECT_EQ(json::parse(health->body), (json{{"ok", true}}));

  const auto created = Http().Post(kObjects, Body("ミオナ", 1234), kJson);
  ASSERT_EQ(created->status, 201);
  EXPECT_EQ(created->get_header_value("Content-Type"), kJson);
  // It carries the record's write key: no cache may keep it.
  EXPECT_EQ(created->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(created->get_header_value("X-Content-Type-Options"), "nosniff");
  const std::string id = json::parse(created->body).at("objectId");
  EXPECT_TRUE(IsObjectId(id));

  const auto path = std::string(kObjects) + "/" + id;
  auto got = Http().Get(path);
  ASSERT_EQ(got->status, 200);
  EXPECT_EQ(json::parse(got->body), (json{{"objectId", id}, {"name", "ミオナ"}, {"score", 1234}}));

  const auto updated = Http().Put(path, Body("名無し", 999999999999999.0), kJson);
  ASSERT_EQ(updated->status, 200);
  EXPECT_EQ(json::parse(updated->body), (json{{"objectId", id}}));
  got = Http().Get(path);
  // Whole scores go out as integers, exactly.
  EXPECT_EQ(got->body, R"({"name":"名無し","objectId":")" + id + R"(","score":999999999999999})");

  Create("second", 3000);
  const auto list = Http().Get(std::string(kObjects) + "?order=desc&limit=30");
  ASSERT_EQ(list->status, 200);
  EXPECT_EQ(json::parse(list->body),
            json::parse(R"({"results": [{"name": "名無し", "score": 999999999999999},
                                        {"name": "second", "score": 3000}]})"));

  // The rank of SumDamage 999999986991104 (the float nearest 1e15): one above.
  const auto count = Http().Get("/v1/classes/HiScore/count?scoreGreaterThan=999999986991104");
  ASSERT_EQ(count->status, 200);
  EXPECT_EQ(json::parse(count->body), (json{{"count", 1}}));
  EXPECT_EQ(json::parse(Http().Get("/v1/classes/HiScore/count?scoreGreaterThan=0")->body),
            (json{{"count", 2}}));
}

TEST_P(ApiTest, ListsAndCountsNeverShowIds) {
  std::vector<std::string> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(Create("p", i));
  for (const auto& path : {std::string(kObjects), std::string(kObjects) + "?order=asc&limit=100",
                           std::string("/v1/classes/HiScore/count?scoreGreaterThan=-1")}) {
    const auto res = Http().Get(path);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->body.find("objectId"), std::string::npos) << path;
    for (const auto& id : ids) EXPECT_EQ(res->body.find(id), std::string::npos) << path;
  }
}

TEST_P(ApiTest, BoardsDefaultToTheFirst30Descending) {
  std::vector<NewScore> scores;
  for (int i = 1; i <= 45; ++i) scores.push_back({"p" + std::to_string(i), i * 1.0});
  Store().Import(scores);
  const struct {
    std::string query;
    std::size_t rows;
    double first;
  } cases[] = {
      {"", 30, 45}, {"?order=asc", 30, 1}, {"?limit=100", 45, 45}, {"?limit=1&order=asc", 1, 1}};
  for (const auto& c : cases) {
    const auto res = Http().Get(std::string(kObjects) + c.query);
    ASSERT_EQ(res->status, 200) << c.query;
    const auto results = json::parse(res->body).at("results");
    EXPECT_EQ(results.size(), c.rows) << c.query;
    EXPECT_EQ(results.front().at("score"), c.first) << c.query;
  }
}

// Every bad request gets a 4xx with a JSON error that says what is wrong,
// and leaves the store as it was.
TEST_P(ApiTest, BadRequestsAreRefusedClearlyAndChangeNothing) {
  const auto id = Create("kept", 500);
  const auto before = Store().Top(BoardOrder::Descending, 100);
  const auto record = std::string(kObjects) + "/" + id;
  const auto forged = std::string(kObjects) + "/" + NewObjectId();
  const std::string longName(33, 'a');

  const struct {
    const char* what;
    std::string method;
    std::string path;
    std::string body;
    int status;
    std::string error;
  } cases[] = {
      {"oversized body", "POST", kObjects,
       R"({"name":"a","score":1,"pad":")" + std::string(5000, 'x') + "\"}", 413, "too large"},
      {"invalid UTF-8", "POST", kObjects, "{\"name\":\"\xFF\xFE\",\"score\":1}", 400,
       "not valid JSON"},
      {"lone surrogate", "POST", kObjects, R"({"name":"\ud800","score":1})", 400, "not valid JSON"},
      {"NUL in name", "POST", kObjects, R"({"name":"a\u0000b","score":1})", 400, "control"},
      {"empty name", "POST", kObjects, R"({"name":"","score":1})", 400, "empty"},
      {"direction override in name", "POST", kObjects, R"({"name":"\u202eevil\u202c","score":1})",
       400, "format character"},
      {"zero-width name", "POST", kObjects, R"({"name":"\u200b\u200b","score":1})", 400,
       "format character"},
      {"tag characters in name", "POST", kObjects, R"({"name":"a\udb40\udc41","score":1})", 400,
       "format character"},
      {"noncharacter in name", "POST", kObjects, R"({"name":"a\uffff","score":1})", 400,
       "format character"},
      {"blank name", "POST", kObjects, R"({"name":"   ","score":1})", 400, "blank"},
      {"long name", "POST", kObjects, Body(longName, 1), 400, "longer than 32"},
      {"NaN", "POST", kObjects, R"({"name":"a","score":NaN})", 400, "not valid JSON"},
      {"NaN as text", "POST", kObjects, R"({"name":"a","score":"NaN"})", 400, "must be a number"},
      {"infinite", "POST", kObjects, R"({"name":"a","score":1e400})", 400, "out of range"},
      {"negative", "POST", kObjects, R"({"name":"a","score":-1})", 400, "from 0 to"},
      // The value alone would pass: the form of the number is what is refused
      // (score_body_test.cpp has every form).
      {"fraction", "POST", kObjects, R"({"name":"a","score":123.456})", 400, "whole number"},
      {"smallest double", "POST", kObjects, R"({"name":"a","score":5e-324})", 400, "whole number"},
      {"unknown key", "POST", kObjects, R"({"name":"a","score":1,"objectId":"x"})", 400,
       "unknown key"},
      {"repeated key", "POST", kObjects, R"({"name":"a","score":1,"score":2})", 400, "repeats"},
      {"no score", "POST", kObjects, R"({"name":"a"})", 400, "no \"score\""},
      {"not an object", "POST", kObjects, R"([{"name":"a","score":1}])", 400, "JSON object"},
      {"empty body", "POST", kObjects, "", 400, "not valid JSON"},
      {"other class", "POST", "/v1/classes/_User/objects", Body("a", 1), 404, "unknown class"},
      {"query on create", "POST", std::string(kObjects) + "?where=1", Body("a", 1), 400,
       "unknown query parameter"},
      {"forged id", "PUT", forged, Body("intruder", 999), 404, "unknown object"},
      {"uppercase id", "PUT", std::string(kObjects) + "/" + std::string(32, 'A'), Body("a", 1), 400,
       "malformed object id"},
      {"short id", "PUT", std::string(kObjects) + "/abc", Body("a", 1), 400, "malformed object id"},
      {"SQL as id", "PUT", std::string(kObjects) + "/'%20OR%20'1'='1", Body("a", 1), 400,
       "malformed object id"},
      {"bad body on a real id", "PUT", record, R"({"name":"a","score":-5})", 400, "from 0 to"},
      {"fraction on a real id", "PUT", record, R"({"name":"a","score":0.5})", 400, "whole number"},
      {"forged id read", "GET", forged, "", 404, "unknown object"},
      {"malformed id read", "GET", std::string(kObjects) + "/zz", "", 400, "malformed object id"},
      {"limit 0", "GET", std::string(kObjects) + "?limit=0", "", 400, "limit"},
      {"limit 101", "GET", std::string(kObjects) + "?limit=101", "", 400, "limit"},
      {"limit text", "GET", std::string(kObjects) + "?limit=30;DROP", "", 400, "limit"},
      {"sideways order", "GET", std::string(kObjects) + "?order=score", "", 400, "order"},
      {"twice", "GET", std::string(kObjects) + "?limit=1&limit=2", "", 400, "more than once"},
      {"count without X", "GET", "/v1/classes/HiScore/count", "", 400, "required"},
      {"count of NaN", "GET", "/v1/classes/HiScore/count?scoreGreaterThan=nan", "", 400, "finite"},
      {"count of inf", "GET", "/v1/classes/HiScore/count?scoreGreaterThan=inf", "", 400, "finite"},
      {"count of text", "GET", "/v1/classes/HiScore/count?scoreGreaterThan=1%20OR%201", "", 400,
       "finite"},
      {"count, other class", "GET", "/v1/classes/Other/count?scoreGreaterThan=1", "", 404,
       "unknown class"},
      {"no such route", "DELETE", record, "", 404, "not found"},
  };
  for (const auto& c : cases) {
    const auto res = c.method == "POST"  ? Http().Post(c.path, c.body, kJson)
                     : c.method == "PUT" ? Http().Put(c.path, c.body, kJson)
                     : c.method == "GET" ? Http().Get(c.path)
                                         : Http().Delete(c.path);
    ASSERT_TRUE(res) << c.what << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body;
    const auto body = json::parse(res->body, nullptr, false);
    ASSERT_TRUE(body.is_object() && body.contains("error")) << c.what << ": " << res->body;
    EXPECT_NE(body.at("error").get<std::string>().find(c.error), std::string::npos)
        << c.what << ": " << res->body;
  }

  const auto after = Store().Top(BoardOrder::Descending, 100);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.front().name, "kept");
  EXPECT_EQ(after.front().score, 500);
  EXPECT_EQ(Store().CountAbove(-1), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, ApiTest, testing::kStoreKinds, KindName);

TEST(ApiRateLimit, AClientPastItsLimitIsToldWhenToComeBack) {
  testing::TestDatabase database("sqlite");
  auto store = OpenStore(database.Db());
  ServerSettings settings;
  settings.rateLimitPerMinute = 3;
  ApiServer server(*store, settings);
  auto client = server.Client();
  const auto count = "/v1/classes/HiScore/count?scoreGreaterThan=0";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(client->Get(count)->status, 200) << i;

  const auto refused = client->Post(kObjects, Body("a", 1), kJson);
  EXPECT_EQ(refused->status, 429);
  // One request comes back every 60 / 3 seconds.
  EXPECT_EQ(refused->get_header_value("Retry-After"), "20");
  EXPECT_NE(json::parse(refused->body).at("error").get<std::string>().find("too many"),
            std::string::npos);
  EXPECT_EQ(store->CountAbove(-1), 0);
  // Health checks are not counted against the client.
  EXPECT_EQ(client->Get("/v1/health")->status, 200);
}

// The flood of the report, without sockets: creates from 1,000 addresses of
// one IPv6 /64, and from every address of one IPv4 /24 (mapped or not), make
// no more records than the range's limit; updates of a kept record are not
// new records and pass. The request rate is off, so only this limit counts.
TEST(ApiNewRecords, AddressesOfOneRangeArePastTheLimitTogether) {
  testing::TestDatabase database("sqlite");
  auto store = OpenStore(database.Db());
  ServerSettings settings;
  settings.newRecordsPerRangeHourly = 60;
  settings.rateLimitPerMinute = 0;
  RateLimiter requests(settings.rateLimitPerMinute);
  RankingApi api(*store, requests, settings);
  const auto send = [&](const std::string& method, const std::string& path,
                        const std::string& address) {
    HttpRequest request;
    request.method = method;
    request.path = path;
    request.body = Body("flood", 999999999999999);
    request.clientAddress = address;
    return api.Handle(request);
  };

  struct Flood {
    const char* what;
    std::function<std::string(int)> address;
    int count;
  };
  const Flood floods[] = {
      {"one IPv6 /64", [](int i) { return "2001:db8:0:7:" + std::to_string(i) + "::1"; }, 1000},
      {"one IPv4 /24", [](int i) { return "192.0.2." + std::to_string(i % 256); }, 1000},
      {"the same /24 as mapped IPv6",
       [](int i) { return "::ffff:198.51.100." + std::to_string(i % 256); }, 1000},
  };
  std::string kept;
  for (const auto& flood : floods) {
    int created = 0;
    int refused = 0;
    for (int i = 0; i < flood.count; ++i) {
      const auto answer = send("POST", kObjects, flood.address(i));
      if (answer.status == 201) {
        ++created;
        kept = json::parse(answer.body).at("objectId");
      } else {
        ASSERT_EQ(answer.status, 429) << flood.what << ": " << answer.body;
        ++refused;
      }
    }
    EXPECT_EQ(created, 60) << flood.what;
    EXPECT_EQ(refused, flood.count - 60) << flood.what;
  }
  EXPECT_EQ(store->CountAbove(-1), 180);

  const auto refused = send("POST", kObjects, "198.51.100.1");
  EXPECT_EQ(refused.status, 429);
  EXPECT_NE(refused.body.find("too many new records"), std::string::npos) << refused.body;
  bool retryAfter = false;
  for (const auto& [name, value] : refused.headers) retryAfter |= name == "Retry-After";
  EXPECT_TRUE(retryAfter);
  // A neighbouring range is not held back, and the record kept from the
  // flooded range is still its owner's to update.
  EXPECT_EQ(send("POST", kObjects, "198.51.101.1").status, 201);
  EXPECT_EQ(send("PUT", std::string(kObjects) + "/" + kept, "198.51.100.1").status, 200);
}

// Behind nginx every connection is nginx's: the limit counts the client the
// trusted proxy names, and the same header from anyone else is not read.
TEST(ApiNewRecords, BehindATrustedProxyTheNamedClientIsCounted) {
  testing::TestDatabase database("sqlite");
  auto store = OpenStore(database.Db());
  const auto createAs = [&](ServerSettings settings, const std::string& client) {
    settings.newRecordsPerRangeHourly = 1;
    ApiServer server(*store, settings);
    auto http = server.Client();
    httplib::Headers headers = {{"X-Real-IP", client}};
    std::vector<int> statuses;
    for (int i = 0; i < 2; ++i)
      statuses.push_back(http->Post(kObjects, headers, Body("a", 1), kJson)->status);
    headers = {{"X-Real-IP", "198.51.100.7"}};
    statuses.push_back(http->Post(kObjects, headers, Body("a", 1), kJson)->status);
    return statuses;
  };
  ServerSettings behindNginx;
  behindNginx.trustedProxies = {"127.0.0.1"};
  EXPECT_EQ(createAs(behindNginx, "203.0.113.9"), (std::vector<int>{201, 429, 201}));
  // Untrusted: all three are the connection's own address.
  EXPECT_EQ(createAs(ServerSettings{}, "203.0.113.9"), (std::vector<int>{201, 429, 429}));
}

}  // namespace
}  // namespace rankserver
