#pragma once

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "store/PostgresPool.h"
#include "store/RedisConnection.h"
#include "store/RedisRankIndex.h"

extern char** environ;

namespace rankserver::testing {

// The redis-server binary that scripts/with-redis.sh found, when the run names one.
inline std::string TestRedisServer() {
  const char* path = std::getenv("SOLMEA_TEST_REDIS_SERVER");
  return path ? path : "";
}

// A Redis server of one test's own, on a Unix socket in a temporary
// folder, with its append-only file there as deployed, so the test may kill
// it, empty it and start it again.
class RedisProcess final {
 public:
  explicit RedisProcess(std::vector<std::string> extraArgs = {})
      : extraArgs_(std::move(extraArgs)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "solmea-redis-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    Start();
  }
  ~RedisProcess() {
    Kill();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  std::string Url() const { return "unix:" + Socket(); }

  void Start() {
    std::vector<std::string> args = {TestRedisServer(),
                                     "--port",
                                     "0",
                                     "--unixsocket",
                                     Socket(),
                                     "--dir",
                                     folder_.string(),
                                     "--appendonly",
                                     "yes",
                                     "--appendfsync",
                                     "everysec",
                                     "--save",
                                     "",
                                     "--logfile",
                                     (folder_ / "log").string()};
    args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ);
    // Ready once it answers; a Redis that never starts fails the test's own
    // later steps (and ctest's time-out) rather than a clock here.
    while (!Ping() && Alive()) std::this_thread::yield();
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Its data gone, as a Redis that lost its disk: only while it is stopped.
  void DeleteData() {
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().filename() != "log") std::filesystem::remove_all(entry.path());
  }

 private:
  std::string Socket() const { return (folder_ / "redis.sock").string(); }
  bool Alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  bool Ping() const {
    try {
      RedisConnection connection(*RedisEndpoint::Parse(Url()), std::chrono::seconds(5));
      const auto answer = connection.Command({"PING"});
      // A Redis with a password answers, if only to refuse.
      return answer.Text() == "PONG" || answer.IsError();
    } catch (const RedisUnavailable&) {
      return false;
    }
  }

  std::vector<std::string> extraArgs_;
  std::filesystem::path folder_;
  pid_t pid_ = -1;
};

// Reads the index of one PostgreSQL database (and schema) straight from Redis.
class IndexProbe final {
 public:
  IndexProbe(const std::string& redisUrl, const std::string& db, const std::string& password = {})
      : endpoint_(*RedisEndpoint::Parse(redisUrl)), prefix_(PrefixOf(db)) {
    endpoint_.password = password;
  }

  // Whether the index is marked whole on the Redis running now.
  bool Whole() const {
    try {
      auto connection = Connect();
      const auto info = connection->Command({"INFO", "server"}).Text();
      const auto marked = connection->Command({"HGET", prefix_ + "meta", "runid"});
      return !marked.IsNil() && info.find("run_id:" + marked.Text()) != std::string::npos;
    } catch (const RedisUnavailable&) {
      return false;
    }
  }
  // Waits for the keeper to make it whole, however long that takes.
  void WaitUntilWhole() const {
    while (!Whole()) std::this_thread::yield();
  }
  // Waits until a catch-up has taken in every transaction begun so far:
  // also those an instance committed but was killed before indexing.
  void WaitUntilCaughtUp(const std::string& db) const {
    PgConnection connection(db);
    connection.Prepare("now", "SELECT pg_current_xact_id()::text::bigint");
    const auto now = connection.Run("now", {})->Int(0, 0);
    while (!Whole() || Through() <= now) std::this_thread::yield();
  }
  std::int64_t ZCount(const std::string& exclusiveMin) const {
    return Connect()->Command({"ZCOUNT", prefix_ + "scores", exclusiveMin, "+inf"}).Integer();
  }

 private:
  std::int64_t Through() const {
    try {
      const auto through = Connect()->Command({"HGET", prefix_ + "meta", "through"});
      return through.IsNil() ? 0 : std::stoll(through.Text());
    } catch (const RedisUnavailable&) {
      return 0;
    }
  }
  std::unique_ptr<RedisConnection> Connect() const {
    auto connection = std::make_unique<RedisConnection>(endpoint_, std::chrono::seconds(5));
    if (!endpoint_.password.empty()) connection->Command({"AUTH", endpoint_.password});
    return connection;
  }
  static std::string PrefixOf(const std::string& db) {
    PgConnection connection(db);
    connection.Prepare("where", "SELECT current_database(), current_schema()");
    const auto where = connection.Run("where", {});
    return RedisRankIndex::KeyPrefix(where->Text(0, 0), where->Text(0, 1));
  }

  RedisEndpoint endpoint_;
  std::string prefix_;
};

}  // namespace rankserver::testing
