#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "ServerProcess.h"
#include "TestStores.h"
#include "api/ObjectId.h"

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

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Saves into a database deleted under the server would be answered and then
// lost with the files. Also a database replaced by another file.
TEST(ServerProcess, RefusesSavesOnceItsDatabaseIsGoneAndSaysSoOnce) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "deleted");
    const auto folder =
        std::filesystem::temp_directory_path() / ("solmea-server-gone-" + NewObjectId());
    std::filesystem::create_directory(folder);
    const auto db = folder / "ranking.db";
    const auto log = folder / "server.log";
    {
      ServerProcess server(
          {"--listen", "127.0.0.1:0", "--db", "sqlite:" + db.string(), "--rate-limit", "0"}, log);
      const int port = server.Port();
      ASSERT_GT(port, 0);
      httplib::Client client("127.0.0.1", port);
      const std::string body = R"({"name":"a","score":5})";
      ASSERT_EQ(client.Post("/v1/classes/HiScore/objects", body, "application/json")->status, 201);
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(db.string() + suffix);
      if (replaced) std::ofstream(db) << "another file";
      for (int i = 0; i < 20; ++i) {
        const auto saved = client.Post("/v1/classes/HiScore/objects", body, "application/json");
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->status, 503);
      }
      EXPECT_EQ(client.Get("/v1/classes/HiScore/count?scoreGreaterThan=0")->status, 503);
      EXPECT_EQ(server.Stop(SIGTERM), 0);
    }
    const auto text = ReadFile(log);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(Occurrences(text, "removed or replaced"), 1u) << text;
    // One line per kind of failure, not one per request.
    EXPECT_LE(Occurrences(text, "\n"), 6u) << text;
  }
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

TEST(ServerProcess, AStoreOrPortThatCannotBeOpenedIsNamed) {
  const auto dir = std::filesystem::temp_directory_path() / ("solmea-server-" + NewObjectId());
  std::filesystem::create_directory(dir);
  // A port that is taken: the first server's.
  ServerProcess first({"--listen=127.0.0.1:0", "--db=sqlite:" + (dir / "first.db").string()},
                      dir / "first.log");
  const int taken = first.Port();
  ASSERT_GT(taken, 0);
  const std::string missing = (dir / "no-such-folder" / "ranking.db").string();
  const std::string listen = "127.0.0.1:" + std::to_string(taken);
  const struct {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{"--listen=127.0.0.1:0", "--db=sqlite:" + missing},
       "cannot open the store sqlite:" + missing},
      {{"--listen", listen, "--db", "sqlite:" + (dir / "second.db").string()},
       "cannot listen on " + listen},
  };
  for (const auto& c : cases) {
    ServerProcess server(c.args, dir / "server.log");
    EXPECT_EQ(server.Port(), -1) << c.named;
    EXPECT_EQ(server.Wait(), 1) << c.named;
    const auto text = ReadFile(dir / "server.log");
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
  }
  first.Stop(SIGTERM);
  std::filesystem::remove_all(dir);
}

TEST(ServerProcess, SaysItsVersion) {
  const auto log = std::filesystem::temp_directory_path() / ("solmea-server-log-" + NewObjectId());
  ServerProcess server({"--version"}, log);
  EXPECT_EQ(server.NextLine(), "solmea-ranking-server " SOLMEA_VERSION "\n");
  EXPECT_EQ(server.Wait(), 0);
  std::filesystem::remove(log);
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
