// /v1/health answers 200 only while a save would be taken, and 503 with the
// reason while saves are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "ApiServer.h"
#include "TestStores.h"

namespace rankserver {
namespace {

using nlohmann::json;
using testing::kObjects;

constexpr const char* kSave = R"({"name":"a","score":1})";

class HealthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = OpenStore(database_.Db());
    ServerSettings settings;
    settings.rateLimitPerMinute = 0;
    server_ = std::make_unique<testing::ApiServer>(*store_, settings);
    client_ = server_->Client();
  }

  std::string Path() const { return database_.Db().substr(std::string("sqlite:").size()); }

  // The health check's status, and its reason when it has one.
  std::pair<int, std::string> Health() {
    const auto res = client_->Get("/v1/health");
    if (!res) return {0, "no answer"};
    const auto body = json::parse(res->body);
    return {res->status, body.value("error", "")};
  }

  int Save() {
    const auto res = client_->Post(kObjects, kSave, "application/json");
    return res ? res->status : 0;
  }

  testing::TestDatabase database_{"sqlite"};
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<testing::ApiServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

// A full disk, as the server meets it: the writes of a save fail. Here a
// limit on the size of the files this process writes makes them fail (the
// log can then grow no further), lifted again like freed space.
TEST_F(HealthTest, SaysSavesAreRefusedWhileTheWritesFail) {
  EXPECT_EQ(Health(), (std::pair<int, std::string>{200, ""}));
  ASSERT_EQ(Save(), 201);
  signal(SIGXFSZ, SIG_IGN);
  rlimit unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  rlimit full = unlimited;
  full.rlim_cur = std::filesystem::file_size(Path() + "-wal") + 500;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  const int refused = Save();
  const auto whileFull = Health();
  setrlimit(RLIMIT_FSIZE, &unlimited);
  EXPECT_EQ(refused, 503);
  EXPECT_EQ(whileFull.first, 503);
  EXPECT_TRUE(whileFull.second.starts_with("saves are refused: ")) << whileFull.second;
  // Room again: the next save is taken, and the health check says so.
  EXPECT_EQ(Save(), 201);
  EXPECT_EQ(Health(), (std::pair<int, std::string>{200, ""}));
}

TEST_F(HealthTest, SaysSavesAreRefusedOnceTheDatabaseIsDamaged) {
  ASSERT_EQ(Save(), 201);
  // Truncated in place, as `truncate -s 0` does.
  std::filesystem::resize_file(Path(), 0);
  EXPECT_EQ(Health(),
            (std::pair<int, std::string>{503,
                                         "saves are refused: the database file is gone, replaced, "
                                         "overwritten or damaged"}));
  EXPECT_EQ(Save(), 503);
  EXPECT_EQ(client_->Get(kObjects)->status, 503);
}

}  // namespace
}  // namespace rankserver
