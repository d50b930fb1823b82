// The ranking server's client: how it speaks the API and what it makes of
// answers that are not what the game hoped for.
#include "platform/cloud/RemoteCloudStore.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "support/CloudTestSupport.h"
#include "support/FakeRankingServer.h"
#include "support/FaultyServer.h"
#include "support/RefusingPort.h"

namespace platform {
namespace {

using testsupport::CountNow;
using testsupport::FindNow;
using testsupport::HiScore;
using testsupport::SaveNow;

class RemoteCloudStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogThreshold(LogLevel::Error); }
  void TearDown() override { SetLogThreshold(LogLevel::Info); }

  testsupport::FakeRankingServer server;
  RemoteCloudStore store{{server.Url()}};
};

TEST(RemoteCloudStoreAddress, OnlyPlainServerAddressesAreTaken) {
  for (const char* good : {"http://127.0.0.1:8480", "https://ranking.example.com",
                           "http://[::1]:8480/", "http://host:80/api/v2"})
    EXPECT_TRUE(RemoteCloudStore::IsServerUrl(good)) << good;
  for (const char* bad :
       {"", "127.0.0.1:8480", "ftp://host", "http://", "http://user@host", "http://host:8480/a b",
        "http://host/../x", "http://host?x=1", "file:///etc/passwd",
        // what a page's ?ranking= might carry
        "javascript:alert(1)", "data:text/html,x", "//host", "http://host#top", "http://host\n",
        "http://host:8480/%2e%2e", "HTTP://host"})
    EXPECT_FALSE(RemoteCloudStore::IsServerUrl(bad)) << bad;
  EXPECT_THROW(RemoteCloudStore({"nonsense"}), std::invalid_argument);
}

TEST_F(RemoteCloudStoreTest, RequestsAreThoseOfTheApi) {
  const std::string id = server.Seed("a", 10);
  EXPECT_EQ(
      CountNow(store, CloudQuery("HiScore").WhereGreaterThan("score", 999999986991104.0)).count, 0);
  EXPECT_EQ(FindNow(store, CloudQuery("HiScore").OrderBy("score", false).Limit(30)).found.size(),
            1u);
  EXPECT_EQ(FindNow(store, CloudQuery("HiScore").WhereEqualTo("objectId", id)).found.size(), 1u);
  ASSERT_FALSE(SaveNow(store, HiScore("b", 2, id)));
  ASSERT_FALSE(SaveNow(store, HiScore("c", 3)));
  EXPECT_EQ(server.Requests(),
            (std::vector<std::string>{
                "GET /v1/classes/HiScore/count?scoreGreaterThan=999999986991104",
                "GET /v1/classes/HiScore/objects?limit=30&order=asc",
                "GET /v1/classes/HiScore/objects/" + id, "PUT /v1/classes/HiScore/objects/" + id,
                "POST /v1/classes/HiScore/objects"}));
}

TEST_F(RemoteCloudStoreTest, QueriesTheApiCannotAnswerAreRefusedWithoutARequest) {
  const CloudQuery counts[] = {
      CloudQuery("HiScore").WhereEqualTo("score", 5.0),
      CloudQuery("HiScore").WhereGreaterThan("name", std::string("a")),
      CloudQuery("HiScore"),
      CloudQuery("Hi/../Score").WhereGreaterThan("score", 0.0),
  };
  for (const CloudQuery& query : counts)
    EXPECT_EQ(CountNow(store, query).error->kind, CloudError::Kind::Refused);
  const CloudQuery finds[] = {
      CloudQuery("HiScore").WhereEqualTo("name", std::string("a")),
      CloudQuery("HiScore").OrderBy("name", true),
      CloudQuery("HiScore").OrderBy("score", true).Limit(101),
  };
  for (const CloudQuery& query : finds)
    EXPECT_EQ(FindNow(store, query).error->kind, CloudError::Kind::Refused);
  EXPECT_EQ(SaveNow(store, HiScore("a\x80", 1))->kind, CloudError::Kind::Refused);
  EXPECT_EQ(FindNow(store, CloudQuery("HiScore").WhereEqualTo("objectId", "../count")).found.size(),
            0u);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RemoteCloudStoreTest, FailedAnswersTellWhatTheGameMayDoNext) {
  struct Case {
    int status;
    std::string body;
    CloudError::Kind kind;
    const char* message;
  };
  for (const Case& c : {
           Case{429, R"({"error": "slow down"})", CloudError::Kind::Unavailable,
                "try again in 7 s"},
           Case{503, R"({"error": "try later"})", CloudError::Kind::Unavailable, "HTTP 503"},
           Case{400, R"({"error": "name too long"})", CloudError::Kind::Refused, "name too long"},
           Case{413, "", CloudError::Kind::Refused, "HTTP 413"},
           Case{200, "not json", CloudError::Kind::Unavailable, "cannot be read"},
           Case{201, R"({"objectId": "../../x"})", CloudError::Kind::Unavailable, "cannot be read"},
       }) {
    server.FailNext(1, c.status, c.body);
    auto record = HiScore("a", 1);
    const auto error = SaveNow(store, record);
    ASSERT_TRUE(error) << c.status;
    EXPECT_EQ(error->kind, c.kind) << c.status;
    EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
    EXPECT_FALSE(record->ObjectId());
  }
  EXPECT_TRUE(server.Records().empty());
}

TEST(RemoteCloudStoreReach, AServerThatIsDownOrSlowIsUnavailable) {
  SetLogThreshold(LogLevel::Error);
  const testsupport::RefusingPort gone;
  RemoteCloudStore down({gone.Url()});
  EXPECT_EQ(CountNow(down, CloudQuery("HiScore").WhereGreaterThan("score", 0.0)).error->kind,
            CloudError::Kind::Unavailable);

  testsupport::FakeRankingServer slow;
  slow.DelayAnswers(std::chrono::milliseconds(1500));
  RemoteCloudStore impatient(
      {slow.Url(), {std::chrono::milliseconds(200), std::chrono::milliseconds(200)}});
  const auto answer = FindNow(impatient, CloudQuery("HiScore").OrderBy("score", true).Limit(30));
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->kind, CloudError::Kind::Unavailable);
  SetLogThreshold(LogLevel::Info);
}

TEST(RemoteCloudStoreReach, ClosingTheStoreCutsARequestThatNeverEnds) {
  testsupport::FaultyServer dribbling(testsupport::FaultyServer::Fault::Trickle);
  const std::chrono::milliseconds never = std::chrono::hours(1);
  auto answered = std::make_shared<bool>(false);
  {
    RemoteCloudStore store({dribbling.Url(), {never, never, never}});
    store.Find(CloudQuery("HiScore").OrderBy("score", true).Limit(30),
               [answered](const auto&, auto) { *answered = true; });
    while (dribbling.BytesSent() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }  // closes here, or waits the hour
  EXPECT_FALSE(*answered) << "no callback after the store has gone";
}

}  // namespace
}  // namespace platform
