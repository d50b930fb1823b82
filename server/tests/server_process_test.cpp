#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "ObjectId.h"
#include "ServerProcess.h"
#include "TestStores.h"

namespace rankserver {
namespace {

using testing::ServerProcess;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ServerProcess, ServesUntilTerminatedAndLogsNoIds) {
  testing::TestDatabase database("sqlite");
  const auto log = std::filesystem::temp_directory_path() / ("solmea-server-log-" + NewObjectId());
  std::string id;
  {
    ServerProcess server({"--listen", "127.0.0.1:0", "--db", database.Db()}, log);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const auto created =
        client.Post("/v1/classes/HiScore/objects", R"({"name":"a","score":5})", "application/json");
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 201);
    id = nlohmann::json::parse(created->body).at("objectId");
    EXPECT_EQ(client.Get("/v1/classes/HiScore/objects/" + id)->status, 200);
    EXPECT_EQ(server.Stop(SIGTERM), 0);
  }
  const auto text = ReadFile(log);
  std::filesystem::remove(log);
  EXPECT_NE(text.find("store sqlite:"), std::string::npos) << text;
  EXPECT_EQ(text.find(id), std::string::npos) << text;
}

TEST(ServerProcess, RefusesToStartWithoutItsStoreAndKeepsThePasswordOut) {
  const auto log = std::filesystem::temp_directory_path() / ("solmea-server-log-" + NewObjectId());
  ServerProcess server(
      {"--listen", "127.0.0.1:0", "--db", "postgresql://ranker:s3cret-pw@127.0.0.1:1/none"}, log);
  EXPECT_EQ(server.Port(), -1);
  EXPECT_EQ(server.Wait(), 1);
  const auto text = ReadFile(log);
  std::filesystem::remove(log);
  EXPECT_NE(text.find("cannot open the store"), std::string::npos) << text;
  EXPECT_EQ(text.find("s3cret-pw"), std::string::npos) << text;
}

TEST(ServerProcess, BadOptionsEndWithUsage) {
  const auto log = std::filesystem::temp_directory_path() / ("solmea-server-log-" + NewObjectId());
  ServerProcess server({"--listen", "nowhere"}, log);
  EXPECT_EQ(server.Wait(), 2);
  const auto text = ReadFile(log);
  std::filesystem::remove(log);
  EXPECT_NE(text.find("usage: solmea-ranking-server"), std::string::npos) << text;
}

}  // namespace
}  // namespace rankserver
