// What the game relies on from a cloud data store, checked on every store:
// the SQLite one on the device, the page's JSON file on the device and the
// client of our ranking server (against a stand-in server on loopback, and
// against the real server over SQLite and over PostgreSQL).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

#include "platform/cloud/FileCloudStore.h"
#include "platform/cloud/RemoteCloudStore.h"
#include "platform/cloud/SqliteCloudStore.h"
#include "platform/core/Log.h"
#include "ranking/RankingComponents.h"
#include "ranking/RankingTestSupport.h"
#include "support/CloudTestSupport.h"
#include "support/FakeRankingServer.h"
#include "support/TempDir.h"

namespace {

using platform::CloudError;
using platform::CloudQuery;
using testsupport::CountNow;
using testsupport::FindNow;
using testsupport::HiScore;
using testsupport::SaveNow;

// One store under test with whatever it runs on.
class StoreUnderTest {
 public:
  virtual ~StoreUnderTest() = default;
  virtual platform::CloudStore& Store() = 0;
};

// A store kept in a file of a fresh folder: SQLite's, or the page's JSON.
template <class Kept>
class DeviceStore final : public StoreUnderTest {
 public:
  explicit DeviceStore(const char* fileName)
      : store_(dir_.Path() / fileName, ranking::StoreRules(ranking::RankingBoards{})) {}
  platform::CloudStore& Store() override { return store_; }

 private:
  testsupport::TempDir dir_;
  Kept store_;
};

class RemoteStore final : public StoreUnderTest {
 public:
  RemoteStore() : store_({server_.Url(), testsupport::kPatientTimeouts}) {}
  platform::CloudStore& Store() override { return store_; }

 private:
  testsupport::FakeRankingServer server_;
  platform::RemoteCloudStore store_;
};

// The real server binary, when the build has made it.
class ServerStore final : public StoreUnderTest {
 public:
  explicit ServerStore(std::unique_ptr<testsupport::RealServerBackend> server)
      : server_(std::move(server)), store_({server_->ServerUrl(), testsupport::kPatientTimeouts}) {}
  platform::CloudStore& Store() override { return store_; }

 private:
  std::unique_ptr<testsupport::RealServerBackend> server_;
  platform::RemoteCloudStore store_;
};

class CloudStoreContract
    : public ::testing::TestWithParam<std::function<std::unique_ptr<StoreUnderTest>()>> {
 protected:
  void SetUp() override {
    if (!GetParam()) GTEST_SKIP() << "the ranking server binary is not built";
    platform::SetLogThreshold(platform::LogLevel::Error);
    subject_ = GetParam()();
    if (!subject_) GTEST_SKIP() << rankserver::testing::kNoPostgres;
  }
  void TearDown() override { platform::SetLogThreshold(platform::LogLevel::Info); }
  platform::CloudStore& Store() { return subject_->Store(); }

  std::unique_ptr<StoreUnderTest> subject_;
};

TEST_P(CloudStoreContract, ACreationGetsItsIdWhenTheAnswerIsDelivered) {
  auto record = HiScore("ミオナ", 5000);
  bool answered = false;
  Store().Save(record, [&](const auto& error) {
    EXPECT_FALSE(error);
    answered = true;
  });
  EXPECT_FALSE(answered) << "answers never come inside the call";
  EXPECT_FALSE(record->ObjectId());
  testsupport::DeliverUntil(Store(), [&] { return answered; });
  ASSERT_TRUE(record->ObjectId());
  EXPECT_TRUE(platform::IsObjectIdForm(*record->ObjectId()));

  const auto found =
      FindNow(Store(), CloudQuery("HiScore").WhereEqualTo("objectId", *record->ObjectId()));
  ASSERT_FALSE(found.error);
  ASSERT_EQ(found.found.size(), 1u);
  EXPECT_EQ(std::get<std::string>(*found.found[0].Get("name")), "ミオナ");
  EXPECT_EQ(std::get<double>(*found.found[0].Get("score")), 5000.0);
  EXPECT_EQ(found.found[0].ObjectId(), record->ObjectId());
}

TEST_P(CloudStoreContract, AnUpdateKeepsTheIdAndAnUnknownIdFails) {
  auto record = HiScore("a", 10);
  ASSERT_FALSE(SaveNow(Store(), record));
  const std::string id = *record->ObjectId();
  record->Set("score", 20.0);
  ASSERT_FALSE(SaveNow(Store(), record));
  EXPECT_EQ(record->ObjectId(), id);
  EXPECT_EQ(CountNow(Store(), CloudQuery("HiScore").WhereGreaterThan("score", 0.0)).count, 1);

  for (const char* unknown : {"0123456789abcdef0123456789abcdef", "not-an-id", "../count"}) {
    auto stranger = HiScore("b", 30, unknown);
    const auto error = SaveNow(Store(), stranger);
    ASSERT_TRUE(error) << unknown;
    EXPECT_EQ(error->kind, CloudError::Kind::UnknownObject) << unknown;
    EXPECT_EQ(stranger->ObjectId(), unknown) << "a failed save leaves the id alone";
  }
  EXPECT_EQ(CountNow(Store(), CloudQuery("HiScore").WhereGreaterThan("score", 0.0)).count, 1);
}

TEST_P(CloudStoreContract, RefusedValuesChangeNothing) {
  auto kept = HiScore("kept", 7);
  ASSERT_FALSE(SaveNow(Store(), kept));
  for (auto& bad : {HiScore("", 1), HiScore(std::string(33, 'x'), 1), HiScore("a\x80", 1),
                    HiScore("a", -1), HiScore("a", 1e15), HiScore("x", 1, kept->ObjectId())}) {
    if (bad->ObjectId()) bad->Set("score", std::numeric_limits<double>::quiet_NaN());
    const auto error = SaveNow(Store(), bad);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, CloudError::Kind::Refused) << error->message;
  }
  const auto all = FindNow(Store(), CloudQuery("HiScore").OrderBy("score", true).Limit(30));
  ASSERT_EQ(all.found.size(), 1u);
  EXPECT_EQ(std::get<double>(*all.found[0].Get("score")), 7.0);
  EXPECT_EQ(std::get<std::string>(*all.found[0].Get("name")), "kept");
}

TEST_P(CloudStoreContract, ListsAreSortedWithTiesInCreationOrderAndCut) {
  for (auto [name, score] : {std::pair{"first", 50.0},
                             {"low", 10.0},
                             {"second", 50.0},
                             {"high", 90.0},
                             {"'); DROP TABLE cloud_objects; --", 30.0}})
    ASSERT_FALSE(SaveNow(Store(), HiScore(name, score)));
  auto names = [](const testsupport::FindAnswer& answer) {
    std::vector<std::string> out;
    for (const auto& object : answer.found)
      out.push_back(std::get<std::string>(*object.Get("name")));
    return out;
  };
  EXPECT_EQ(names(FindNow(Store(), CloudQuery("HiScore").OrderBy("score", true).Limit(30))),
            (std::vector<std::string>{"high", "first", "second", "'); DROP TABLE cloud_objects; --",
                                      "low"}));
  EXPECT_EQ(names(FindNow(Store(), CloudQuery("HiScore").OrderBy("score", false).Limit(3))),
            (std::vector<std::string>{"low", "'); DROP TABLE cloud_objects; --", "first"}));

  struct Case {
    double above;
    std::int64_t count;
  };
  for (const Case& c : {Case{0, 5}, Case{30, 3}, Case{49.999, 3}, Case{50, 1}, Case{90, 0}})
    EXPECT_EQ(CountNow(Store(), CloudQuery("HiScore").WhereGreaterThan("score", c.above)).count,
              c.count)
        << c.above;
}

TEST_P(CloudStoreContract, FindingAnIdThatNoRecordHasFindsNothing) {
  ASSERT_FALSE(SaveNow(Store(), HiScore("a", 1)));
  for (const char* id : {"0123456789abcdef0123456789abcdef", "", "x' OR '1'='1"}) {
    const auto answer = FindNow(Store(), CloudQuery("HiScore").WhereEqualTo("objectId", id));
    EXPECT_FALSE(answer.error) << id;
    EXPECT_TRUE(answer.found.empty()) << id;
  }
}

// The store on the device loads many records at once, as tests seed it:
// all of them in one transaction, or none when one is refused.
TEST(SqliteCloudStoreImport, SavesAllOfThemOrNone) {
  testsupport::TempDir dir;
  platform::SqliteCloudStore store(dir.Path() / "ranking.sqlite",
                                   ranking::StoreRules(ranking::RankingBoards{}));
  const auto count = [&] {
    return CountNow(store, CloudQuery("HiScore").WhereGreaterThan("score", 0.0)).count;
  };
  const std::vector<std::shared_ptr<platform::CloudObject>> refused = {HiScore("a", 1),
                                                                       HiScore("", 2)};
  const auto error = store.Import(refused);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, CloudError::Kind::Refused);
  EXPECT_FALSE(refused[0]->ObjectId());
  EXPECT_EQ(count(), 0);

  const std::vector<std::shared_ptr<platform::CloudObject>> records = {
      HiScore("a", 1), HiScore("b", 2), HiScore("c", 3)};
  EXPECT_FALSE(store.Import(records));
  for (const auto& record : records) {
    ASSERT_TRUE(record->ObjectId());
    const auto found =
        FindNow(store, CloudQuery("HiScore").WhereEqualTo("objectId", *record->ObjectId()));
    ASSERT_EQ(found.found.size(), 1u);
    EXPECT_EQ(*found.found[0].Get("name"), *record->Get("name"));
  }
  EXPECT_EQ(count(), 3);
}

// The page's store keeps its records in its file: another store over the
// same file finds them, sorted and with their ids; a file that is not the
// store's is set aside and the ranking starts empty.
TEST(FileCloudStore, AnotherStoreOverTheFileFindsTheRecordsAndADamagedFileIsSetAside) {
  testsupport::TempDir dir;
  const auto file = dir.Path() / "ranking.json";
  const auto rules = [] { return ranking::StoreRules(ranking::RankingBoards{}); };
  const auto record = HiScore("a", 20);
  {
    platform::FileCloudStore store(file, rules());
    ASSERT_FALSE(SaveNow(store, HiScore("b", 10)));
    ASSERT_FALSE(SaveNow(store, record));
  }
  platform::FileCloudStore reopened(file, rules());
  const auto found = FindNow(reopened, CloudQuery("HiScore").OrderBy("score", true));
  ASSERT_EQ(found.found.size(), 2u);
  EXPECT_EQ(found.found[0].ObjectId(), record->ObjectId());
  EXPECT_EQ(*found.found[0].Get("name"), *record->Get("name"));
  EXPECT_EQ(*found.found[1].Get("score"), platform::CloudValue(10.0));

  std::ofstream(file) << R"({"objects": [{"id": 1}]})";
  platform::SetLogThreshold(platform::LogLevel::Error);
  platform::FileCloudStore damaged(file, rules());
  EXPECT_EQ(CountNow(damaged, CloudQuery("HiScore")).count, 0);
  platform::SetLogThreshold(platform::LogLevel::Info);
  ASSERT_FALSE(SaveNow(damaged, HiScore("c", 5)));
  std::size_t setAside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    setAside += entry.path().filename().string().starts_with("ranking.json.bad-");
  EXPECT_EQ(setAside, 1u);
}

using Factory = std::function<std::unique_ptr<StoreUnderTest>()>;

std::unique_ptr<StoreUnderTest> Embedded() {
  return std::make_unique<DeviceStore<platform::SqliteCloudStore>>("ranking.sqlite");
}
std::unique_ptr<StoreUnderTest> File() {
  return std::make_unique<DeviceStore<platform::FileCloudStore>>("ranking.json");
}
std::unique_ptr<StoreUnderTest> Remote() { return std::make_unique<RemoteStore>(); }
std::unique_ptr<StoreUnderTest> Server() {
  return std::make_unique<ServerStore>(std::make_unique<testsupport::RealServerBackend>());
}
std::unique_ptr<StoreUnderTest> ServerOnPostgres() {
  auto server = testsupport::RealServerBackend::OnPostgresIfNamed();
  return server ? std::make_unique<ServerStore>(std::move(server)) : nullptr;
}

Factory IfServerBuilt(Factory factory) {
  return std::filesystem::exists(testsupport::RealServerBackend::Binary()) ? factory : Factory();
}

std::string StoreName(const ::testing::TestParamInfo<Factory>& info) {
  const char* names[] = {"Embedded", "PageFile", "StandInServer", "ServerOnSqlite",
                         "ServerOnPostgres"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Stores, CloudStoreContract,
                         ::testing::Values(Factory(Embedded), Factory(File), Factory(Remote),
                                           IfServerBuilt(Server), IfServerBuilt(ServerOnPostgres)),
                         StoreName);

}  // namespace
