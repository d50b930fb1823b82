#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "ObjectId.h"
#include "TestStores.h"

extern char** environ;

namespace rankserver {
namespace {

// The built solmea-ranking-server run as its own process, its standard
// output read for the "listening on" line and its log kept in a file.
class ServerProcess final {
 public:
  ServerProcess(std::vector<std::string> args, const std::filesystem::path& logFile) {
    args.insert(args.begin(), SOLMEA_RANKING_SERVER);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_ = fdopen(out[0], "r");
  }
  ~ServerProcess() {
    if (pid_ > 0) Stop(SIGKILL);
    if (output_) fclose(output_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The port from the first line of output, or -1 when the server ended.
  int Port() {
    char line[256] = {};
    if (!fgets(line, sizeof line, output_)) return -1;
    const std::string text = line;
    return std::stoi(text.substr(text.rfind(':') + 1));
  }

  // Signals the server and returns its exit status.
  int Stop(int signal) {
    kill(pid_, signal);
    return Wait();
  }

  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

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
