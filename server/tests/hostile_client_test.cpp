// The HTTP front against clients that mean harm: floods, slow senders,
// packed and endless bodies, pipelines. Each case here once starved or
// fooled the server; the load itself stays small enough for every run.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ApiServer.h"
#include "ObjectId.h"
#include "RawConnection.h"
#include "ServerProcess.h"
#include "TestStores.h"

namespace rankserver {
namespace {

using namespace std::chrono_literals;
using testing::RawConnection;
using testing::ServerProcess;
using testing::Statuses;

constexpr const char* kCreate =
    "POST /v1/classes/HiScore/objects HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n";
constexpr const char* kSaveBody = R"({"name":"a","score":1})";

std::string WithBody(const std::string& head, const std::string& body) {
  return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Descriptors enough for this many connections, or false where the
// machine's hard limit does not allow them.
bool RoomFor(std::size_t connections) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  const rlim_t wanted = 2 * connections + 256;  // both ends live in this process
  if (limit.rlim_cur >= wanted) return true;
  if (limit.rlim_max < wanted) return false;
  limit.rlim_cur = wanted;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

class HostileClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = OpenStore(database_.Db());
    ServerSettings settings;
    settings.rateLimitPerMinute = 0;
    auto limits = FrontLimits(settings, 2);
    limits.requestTimeout = 2s;
    limits.idleTimeout = 1s;
    limits.maxConnectionsPerAddress = 64;
    limits.maxConnections = 2048;
    server_ = std::make_unique<testing::ApiServer>(*store_, settings, limits);
  }

  int Port() const { return server_->Port(); }

  // How long a health check from an address of its own takes: the fastest
  // of three, so one slow moment of a busy machine does not decide.
  std::chrono::milliseconds HealthCheck() {
    auto fastest = std::chrono::milliseconds::max();
    for (int i = 0; i < 3; ++i) {
      const auto start = std::chrono::steady_clock::now();
      RawConnection probe(Port(), "127.0.0.2");
      EXPECT_TRUE(probe.Send("GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"));
      const auto answer = probe.Read(2s);
      EXPECT_EQ(Statuses(answer), std::vector<int>{200}) << answer;
      fastest = std::min(fastest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start));
    }
    return fastest;
  }

  testing::TestDatabase database_{"sqlite"};
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<testing::ApiServer> server_;
};

TEST_F(HostileClientTest, RequestsOutsideTheLimitsAreRefusedAndClosed) {
  struct Case {
    const char* what;
    std::string request;
    int status;
    bool closes;
    bool jsonError = true;  // libmicrohttpd's own refusals have a page of their own
  };
  const std::string chunk(5000, 'x');
  std::string headerFlood = "GET /v1/health HTTP/1.1\r\nHost: t\r\n";
  for (int i = 0; i < 100; ++i)
    headerFlood += "X-Flood-" + std::to_string(i) + ": " + chunk + "\r\n";
  const Case cases[] = {
      {"a packed body", WithBody(std::string(kCreate) + "Content-Encoding: gzip\r\n", "\x1f\x8b"),
       415, true},
      {"a body announced too large", std::string(kCreate) + "Content-Length: 1000000000\r\n\r\n",
       413, true},
      {"a chunked body past the limit",
       std::string(kCreate) + "Transfer-Encoding: chunked\r\n\r\n1388\r\n" + chunk + "\r\n", 413,
       true},
      {"a head past its limit", headerFlood + "\r\n", 431, true, false},
      {"a malformed request line", "NOT HTTP AT ALL\r\n\r\n", 400, true, false},
      {"a repeated parameter",
       "GET /v1/classes/HiScore/objects?limit=1&limit=1 HTTP/1.1\r\nHost: t\r\n\r\n", 400, false},
      {"JSON sent as a form",
       WithBody("POST /v1/classes/HiScore/objects HTTP/1.1\r\nHost: t\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\n",
                kSaveBody),
       201, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection client(Port());
    client.Send(c.request);  // the server may close before it has all of a flood
    const auto answer = client.Read(c.closes ? 5s : 500ms);
    const auto statuses = Statuses(answer);
    ASSERT_FALSE(statuses.empty()) << answer;
    EXPECT_EQ(statuses.front(), c.status) << answer;
    EXPECT_EQ(client.Closed(), c.closes);
    if (c.status >= 400 && c.jsonError) {
      EXPECT_NE(answer.find(R"({"error":)"), std::string::npos) << answer;
    }
  }
}

TEST_F(HostileClientTest, PipelinedRequestsAreAnsweredInOrder) {
  RawConnection client(Port());
  const std::string get = " HTTP/1.1\r\nHost: t\r\n\r\n";
  ASSERT_TRUE(client.Send("GET /v1/health" + get + WithBody(kCreate, kSaveBody) +
                          "GET /v1/classes/HiScore/count?scoreGreaterThan=0" + get +
                          "GET /v1/classes/HiScore/objects?limit=1" + get + "GET /nowhere" + get +
                          "GET /v1/classes/HiScore/count" + get +
                          "GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"));
  const auto answers = client.Read();
  EXPECT_EQ(Statuses(answers), (std::vector<int>{200, 201, 200, 200, 404, 400, 200})) << answers;
  EXPECT_NE(answers.find(R"({"count":1})"), std::string::npos) << answers;
  EXPECT_TRUE(client.Closed());
}

TEST_F(HostileClientTest, SlowClientsOfOneAddressStarveNoOneAndAreCut) {
  if (!RoomFor(256)) GTEST_SKIP() << "the descriptor limit does not allow 256 connections";
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 256; ++i) {
    slow.push_back(std::make_unique<RawConnection>(Port()));
    ASSERT_TRUE(slow.back()->Connected());
    slow.back()->Send("GET /v1/health HTTP/1.1\r\nHost: t\r\n");
  }
  EXPECT_LT(HealthCheck(), 100ms);
  // Past the address's share, connections are answered at once and closed.
  int turnedAway = 0;
  for (auto& connection : slow) {
    const auto answer = connection->Read(10ms);
    if (!answer.empty()) {
      EXPECT_EQ(Statuses(answer), std::vector<int>{503}) << answer;
      ++turnedAway;
    }
  }
  EXPECT_EQ(turnedAway, 256 - 64);
  // The rest trickle a header line more often than the idle time-out:
  // activity does not keep them, their request's time runs out.
  for (int round = 0; round < 12; ++round) {
    for (auto& connection : slow) connection->Send("X-Still: here\r\n");
    std::this_thread::sleep_for(250ms);
  }
  int cut = 0;
  for (auto& connection : slow) {
    const auto answer = connection->Read(1s);
    if (Statuses(answer) == std::vector<int>{408} && connection->Closed()) ++cut;
  }
  EXPECT_EQ(cut, 64);
}

TEST_F(HostileClientTest, AThousandClientsOfManyAddressesStarveNoOne) {
  if (!RoomFor(1024)) GTEST_SKIP() << "the descriptor limit does not allow 1,024 connections";
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 1024; ++i) {
    const std::string from = "127.0.1." + std::to_string(1 + i % 250);
    idle.push_back(std::make_unique<RawConnection>(Port(), from.c_str()));
    ASSERT_TRUE(idle.back()->Connected());
    idle.back()->Send("POST /v1/classes/HiScore/objects HTTP/1.1\r\n");
  }
  EXPECT_LT(HealthCheck(), 100ms);
  for (auto& connection : idle) EXPECT_EQ(connection->Read(1ms), "");
}

TEST_F(HostileClientTest, AnIdleKeptAliveConnectionIsClosed) {
  RawConnection client(Port());
  ASSERT_TRUE(client.Send("GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n"));
  const auto start = std::chrono::steady_clock::now();
  const auto answer = client.Read(5s);
  EXPECT_EQ(Statuses(answer), std::vector<int>{200});
  EXPECT_TRUE(client.Closed());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

// The resident memory of a process, in KiB.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

TEST(HostileClientProcess, EndlessBodiesAreCutAtTheLimitAndTheServerStaysSmall) {
  testing::TestDatabase database("sqlite");
  const auto log = std::filesystem::temp_directory_path() / ("solmea-server-log-" + NewObjectId());
  ServerProcess server({"--listen", "127.0.0.1:0", "--db", database.Db(), "--rate-limit", "0"},
                       log);
  const int port = server.Port();
  ASSERT_GT(port, 0);
  const long before = ResidentKiB(server.Pid());
  const std::string chunk(65536, 'x');
  const std::string chunkLine = "10000\r\n" + chunk + "\r\n";
  const std::string heads[] = {
      std::string(kCreate) + "Transfer-Encoding: chunked\r\n\r\n",
      std::string(kCreate) + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
  };
  std::vector<std::thread> senders;
  for (int i = 0; i < 4; ++i) {
    senders.emplace_back([&, i] {
      RawConnection client(port);
      client.Send(heads[i % 2]);
      // Up to 200 MB each, or until the server stops reading.
      std::size_t sent = 0;
      while (sent < (std::size_t{200} << 20) && client.Send(chunkLine)) sent += chunkLine.size();
      EXPECT_LT(sent, std::size_t{200} << 20);
    });
  }
  for (auto& sender : senders) sender.join();
  const long after = ResidentKiB(server.Pid());
  EXPECT_LT(after - before, 8 * 1024) << before << " KiB before, " << after << " KiB after";
  httplib::Client client("127.0.0.1", port);
  const auto count = client.Get("/v1/classes/HiScore/count?scoreGreaterThan=-1");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->body, R"({"count":0})");
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  std::filesystem::remove(log);
}

TEST(HostileClientProcess, StopsWithinFiveSecondsWhateverTheClientsDo) {
  testing::TestDatabase database("sqlite");
  const auto log = std::filesystem::temp_directory_path() / ("solmea-server-log-" + NewObjectId());
  ServerProcess server({"--listen", "127.0.0.1:0", "--db", database.Db()}, log);
  const int port = server.Port();
  ASSERT_GT(port, 0);
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 128; ++i) {
    const std::string from = "127.0.2." + std::to_string(1 + i);
    slow.push_back(std::make_unique<RawConnection>(port, from.c_str()));
    slow.back()->Send(std::string(kCreate) + "Content-Length: 100\r\n\r\n{");
  }
  std::this_thread::sleep_for(200ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  std::filesystem::remove(log);
}

}  // namespace
}  // namespace rankserver
