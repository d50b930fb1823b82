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
#include "RawConnection.h"
#include "ServerProcess.h"
#include "TestStores.h"
#include "api/ObjectId.h"

namespace rankserver {
namespace {

using namespace std::chrono_literals;
using testing::RawConnection;
using testing::ServerProcess;
using testing::Statuses;

constexpr const char* kCreate =
    "POST /v1/classes/HiScore/objects HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n";
constexpr const char* kSaveBody = R"({"name":"a","score":1})";
constexpr const char* kHealthThenClose =
    "GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";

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

// Long enough that a loaded machine never mistakes a wait of its own for
// the server's; a server that works answers at once.
constexpr auto kPatience = 30s;

// Short time-outs for the tests of the time-outs; otherwise ones past the
// test's patience, which a loaded machine that leaves the server's threads
// waiting for their turn never meets.
constexpr auto kShortRequestTime = 4s;
constexpr auto kShortIdleTime = 2s;
constexpr auto kLongTime = 2 * kPatience;

class HostileClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = OpenStore(database_.Db());
    StartServer(kLongTime, kLongTime);
  }

  void StartServer(std::chrono::seconds requestTimeout, std::chrono::seconds idleTimeout,
                   std::size_t maxConnections = 2048) {
    server_.reset();
    ServerSettings settings;
    settings.rateLimitPerMinute = 0;
    auto limits = FrontLimits(settings, 2);
    limits.requestTimeout = requestTimeout;
    limits.idleTimeout = idleTimeout;
    limits.maxConnectionsPerAddress = 64;
    limits.maxConnections = maxConnections;
    server_ = std::make_unique<testing::ApiServer>(*store_, settings, limits);
  }

  int Port() const { return server_->Port(); }

  // A health check from an address of its own, answered.
  static void ExpectHealthAnswered(int port) {
    RawConnection probe(port, "127.0.0.2");
    EXPECT_TRUE(probe.Send(kHealthThenClose));
    const auto answer = probe.Read(kPatience);
    EXPECT_EQ(Statuses(answer), std::vector<int>{200}) << answer;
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
    // A connection kept open answers a next request on it, which then closes it.
    if (!c.closes) client.Send(kHealthThenClose);
    const auto answer = client.Read(kPatience);
    const auto statuses = Statuses(answer);
    const std::vector<int> expected =
        c.closes ? std::vector<int>{c.status} : std::vector<int>{c.status, 200};
    EXPECT_EQ(statuses, expected) << answer;
    EXPECT_TRUE(client.Closed());
    if (c.status >= 400 && c.jsonError) {
      EXPECT_NE(answer.find(R"({"error":)"), std::string::npos) << answer;
    }
  }
}

// Requests whose framing a proxy in front might read otherwise than the
// server: each is answered 400 and its connection closed, so the health
// check pipelined behind it is never read.
TEST_F(HostileClientTest, AmbiguousFramingIsRefusedAndClosed) {
  const std::string get = "GET /v1/health HTTP/1.1\r\nHost: t\r\n";
  const std::string create = kCreate;
  const std::string save = kSaveBody;
  const struct {
    const char* what;
    std::string request;
    const char* reason;
  } cases[] = {
      {"a negative Content-Length", create + "Content-Length: -1\r\n\r\n", "Content-Length"},
      {"a Content-Length of 23 digits", create + "Content-Length: 12345678901234567890123\r\n\r\n",
       "Content-Length"},
      {"a Content-Length list", WithBody(create + "Content-Length: 22, 22\r\n", save),
       "Content-Length"},
      {"two Content-Length headers",
       create + "Content-Length: 22\r\nContent-Length: 22\r\n\r\n" + save, "Content-Length"},
      {"both framing headers",
       create + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       "both Content-Length and Transfer-Encoding"},
      {"a folded header line", get + "X-Folded: a\r\n b\r\n\r\n", "folding"},
      {"white space before a colon", create + "Content-Length : 22\r\n\r\n" + save,
       "white space before a colon"},
      {"HTTP/1.1 without Host", "GET /v1/health HTTP/1.1\r\n\r\n", "Host"},
      {"two Host headers", get + "Host: u\r\n\r\n", "Host"},
      {"a second Content-Encoding",
       WithBody(create + "Content-Encoding: identity\r\nContent-Encoding: gzip\r\n", save),
       "Content-Encoding"},
      {"a chunk size past 64 bits",
       create + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n", "chunk size"},
      {"a chunk size that is not hex", create + "Transfer-Encoding: chunked\r\n\r\n1g\r\n",
       "chunk size"},
      {"a chunk longer than its size",
       create + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", "chunk"},
      {"a transfer coding before chunked",
       create + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n", "transfer coding"},
      {"a bare line feed in the head", "GET /v1/health HTTP/1.1\nHost: t\r\n\r\n", "CRLF"},
      {"a control character in a header", get + "X-Bell: \a\r\n\r\n", "control character"},
      {"a NUL in the query",
       "GET /v1/classes/HiScore/count?scoreGreaterThan=100%00 HTTP/1.1\r\nHost: t\r\n\r\n",
       "control character in the path or query"},
      {"a NUL in the limit",
       "GET /v1/classes/HiScore/objects?limit=1%00 HTTP/1.1\r\nHost: t\r\n\r\n",
       "control character in the path or query"},
      {"a NUL in an id",
       "GET /v1/classes/HiScore/objects/" + NewObjectId() + "%00 HTTP/1.1\r\nHost: t\r\n\r\n",
       "control character in the path or query"},
      {"a line feed in the path", "GET /v1/%0Ahealth HTTP/1.1\r\nHost: t\r\n\r\n",
       "control character in the path or query"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection client(Port());
    client.Send(c.request + kHealthThenClose);
    const auto answer = client.Read(kPatience);
    EXPECT_EQ(Statuses(answer), std::vector<int>{400}) << answer;
    EXPECT_TRUE(client.Closed());
    EXPECT_NE(answer.find(R"({"error":"malformed request: )"), std::string::npos) << answer;
    EXPECT_NE(answer.find(c.reason), std::string::npos) << answer;
  }
  // Nothing of them reached the store.
  EXPECT_EQ(store_->CountAbove(-1), 0);
}

// The requests before a refused one are answered first, in order.
TEST_F(HostileClientTest, ARefusedRequestEndsAPipelineAfterTheAnswersBeforeIt) {
  RawConnection client(Port());
  ASSERT_TRUE(client.Send(WithBody(kCreate, kSaveBody) +
                          "GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n" + std::string(kCreate) +
                          "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + kHealthThenClose));
  const auto answers = client.Read(kPatience);
  EXPECT_EQ(Statuses(answers), (std::vector<int>{201, 200, 400})) << answers;
  EXPECT_TRUE(client.Closed());
  EXPECT_EQ(store_->CountAbove(-1), 1);
}

// Strict is not fussy: what clients do send is served.
TEST_F(HostileClientTest, WellFramedRequestsOfEveryKindAreServed) {
  const std::string create = kCreate;
  const std::string save = kSaveBody;
  const struct {
    const char* what;
    std::string request;
    int status;
  } cases[] = {
      {"chunked, with an extension and a trailer",
       create + "Transfer-Encoding: chunked\r\n\r\n16;note=1\r\n" + save +
           "\r\n0\r\nX-Trailer: t\r\n\r\n",
       201},
      {"chunked in pieces",
       create + "Transfer-Encoding: Chunked\r\n\r\n2\r\n{\"\r\n14\r\n" +
           std::string(kSaveBody).substr(2) + "\r\n0\r\n\r\n",
       201},
      {"Content-Length with leading zeros", create + "Content-Length: 0022\r\n\r\n" + save, 201},
      {"HTTP/1.0 without Host", "GET /v1/health HTTP/1.0\r\n\r\n", 200},
      {"an empty line before the request", "\r\nGET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n", 200},
      {"header values with tabs and UTF-8",
       "GET /v1/health HTTP/1.1\r\nHost: t\r\nX-Name: \t\xE5\x90\x8D\r\n\r\n", 200},
      {"a percent-encoded digit in the query",
       "GET /v1/classes/HiScore/count?scoreGreaterThan=%31 HTTP/1.1\r\nHost: t\r\n\r\n", 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection client(Port());
    client.Send(c.request);
    client.Send(kHealthThenClose);
    const auto answer = client.Read(kPatience);
    const std::vector<int> expected = c.request.find("HTTP/1.0") == std::string::npos
                                          ? std::vector<int>{c.status, 200}
                                          : std::vector<int>{c.status};
    EXPECT_EQ(Statuses(answer), expected) << answer;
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

// A client that sends the start of a request and then as little as it may,
// with what the server has sent it so far.
struct SlowClient {
  std::unique_ptr<RawConnection> connection;
  std::string received;

  // Takes what has arrived, without waiting.
  void Take() {
    if (!connection->Closed()) received += connection->Read(0ms);
  }
  bool Answered() const { return !received.empty() || connection->Closed(); }
};

std::vector<SlowClient> StartSlowClients(int port, int count, bool manyAddresses,
                                         const std::string& start) {
  std::vector<SlowClient> clients;
  for (int i = 0; i < count; ++i) {
    const std::string from =
        manyAddresses ? "127.0.1." + std::to_string(1 + i % 250) : std::string("127.0.0.1");
    clients.push_back({std::make_unique<RawConnection>(port, from.c_str()), ""});
    EXPECT_TRUE(clients.back().connection->Connected());
    clients.back().connection->Send(start);
  }
  return clients;
}

TEST_F(HostileClientTest, SlowClientsOfOneAddressStarveNoOneAndAreCut) {
  if (!RoomFor(256)) GTEST_SKIP() << "the descriptor limit does not allow 256 connections";
  StartServer(kShortRequestTime, kLongTime);
  const auto started = std::chrono::steady_clock::now();
  auto slow = StartSlowClients(Port(), 256, false, "GET /v1/health HTTP/1.1\r\nHost: t\r\n");
  if (HasFailure()) return;
  // Another address is served while the slow ones are held: none of them has
  // been cut for its time yet (which a machine too slow to tell lets pass).
  ExpectHealthAnswered(Port());
  const bool inTheirTime = std::chrono::steady_clock::now() - started < kShortRequestTime;
  for (auto& client : slow) {
    client.Take();
    if (inTheirTime) {
      EXPECT_NE(Statuses(client.received), std::vector<int>{408})
          << "cut before another was served";
    }
  }
  // The held ones keep trickling header lines: activity does not keep them,
  // their request's time runs out.
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    bool waiting = false;
    for (auto& client : slow) {
      client.Take();
      if (client.Answered()) continue;
      waiting = true;
      client.connection->Send("X-Still: here\r\n");
    }
    if (!waiting || std::chrono::steady_clock::now() > giveUp) break;
    std::this_thread::sleep_for(250ms);
  }
  // Past the address's share, connections are answered at once and closed;
  // the rest are cut with their own answer.
  int turnedAway = 0, cut = 0;
  for (auto& client : slow) {
    client.received += client.connection->Read(client.Answered() ? kPatience : 0ms);
    EXPECT_TRUE(client.connection->Closed());
    const auto statuses = Statuses(client.received);
    if (statuses == std::vector<int>{503}) ++turnedAway;
    if (statuses == std::vector<int>{408}) ++cut;
  }
  EXPECT_EQ(turnedAway, 256 - 64);
  EXPECT_EQ(cut, 64);
}

TEST_F(HostileClientTest, AThousandClientsOfManyAddressesStarveNoOne) {
  if (!RoomFor(1024)) GTEST_SKIP() << "the descriptor limit does not allow 1,024 connections";
  // A server that made the health check wait for the idle ones to go, past
  // the test's patience, fails it.
  auto idle = StartSlowClients(Port(), 1024, true, "POST /v1/classes/HiScore/objects HTTP/1.1\r\n");
  if (HasFailure()) return;
  ExpectHealthAnswered(Port());
  for (auto& client : idle) {
    client.Take();
    EXPECT_FALSE(client.Answered()) << client.received;
  }
}

// 250 addresses, each well within its share, hold every connection the
// server takes: a client of another address is still served, in the place
// of the one that has waited longest, which is told why.
TEST_F(HostileClientTest, ClientsOfManyAddressesHoldingTheCapStarveNoOne) {
  constexpr std::size_t kCap = 500;
  if (!RoomFor(kCap + 16)) GTEST_SKIP() << "the descriptor limit does not allow 516 connections";
  StartServer(kLongTime, kLongTime, kCap);
  auto held = StartSlowClients(Port(), kCap, true, "POST /v1/classes/HiScore/objects HTTP/1.1\r\n");
  if (HasFailure()) return;
  // Every one of them is in, waiting for the rest of its request: a newer one
  // of theirs takes the place of the oldest.
  RawConnection newest(Port(), "127.0.1.1");
  ASSERT_TRUE(newest.Connected());
  newest.Send("POST /v1/classes/HiScore/objects HTTP/1.1\r\n");
  const auto oldest = held.front().connection->Read(kPatience);
  EXPECT_EQ(Statuses(oldest), std::vector<int>{503}) << oldest;
  EXPECT_TRUE(held.front().connection->Closed());
  ExpectHealthAnswered(Port());
  held[1].connection->Read(kPatience);
  EXPECT_TRUE(held[1].connection->Closed()) << "the next oldest made room for the health check";
  for (std::size_t i = 2; i < held.size(); ++i) {
    held[i].Take();
    EXPECT_FALSE(held[i].Answered()) << i << ": " << held[i].received;
  }
}

// A body that stops part-way gets its 408 when the request's time is up,
// also when that is past the idle time-out of a kept-alive connection.
TEST_F(HostileClientTest, AStalledBodyIsAnswered408AtTheRequestTimeOut) {
  StartServer(kShortRequestTime, kShortIdleTime);
  const std::string create = kCreate;
  for (const auto& stalled : {create + "Content-Length: 22\r\n\r\n{\"name\":",
                              create + "Transfer-Encoding: chunked\r\n\r\n16\r\n{\"name\":"}) {
    SCOPED_TRACE(stalled);
    RawConnection client(Port());
    ASSERT_TRUE(client.Send(stalled));
    const auto answer = client.Read(kPatience);
    EXPECT_EQ(Statuses(answer), std::vector<int>{408}) << answer;
    EXPECT_NE(answer.find("the request did not arrive in time"), std::string::npos) << answer;
    EXPECT_TRUE(client.Closed());
  }
}

TEST_F(HostileClientTest, AnIdleKeptAliveConnectionIsClosed) {
  StartServer(kShortRequestTime, kShortIdleTime);
  RawConnection client(Port());
  ASSERT_TRUE(client.Send("GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n"));
  const auto answer = client.Read(kPatience);
  EXPECT_EQ(Statuses(answer), std::vector<int>{200});
  EXPECT_TRUE(client.Closed()) << "still open after " << kPatience.count() << " s";
}

// The resident memory of a process, in KiB.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  return -1;
}

// Whether every thread of a process waits (none runs or is ready to),
// within the test's patience.
bool WaitUntilIdle(pid_t pid) {
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    bool idle = true;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
      std::ifstream stat(task.path() / "stat");
      std::string line;
      std::getline(stat, line);
      const auto close = line.rfind(')');
      if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R')
        idle = false;
    }
    if (idle) return true;
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(10ms);
  }
}

// The sockets a process has open.
std::size_t OpenSockets(pid_t pid) {
  std::size_t sockets = 0;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (std::filesystem::read_symlink(entry.path(), error).string().starts_with("socket:"))
      ++sockets;
  }
  return sockets;
}

TEST(HostileClientProcess, EndlessBodiesAreCutAtTheLimitAndTheServerStaysSmall) {
  testing::TestDatabase database("sqlite");
  const auto log = std::filesystem::temp_directory_path() / ("solmea-server-log-" + NewObjectId());
  ServerProcess server({"--listen", "127.0.0.1:0", "--db", database.Db(), "--rate-limit", "0"},
                       log);
  const int port = server.Port();
  ASSERT_GT(port, 0);
  const std::string chunk(65536, 'x');
  const std::string chunkLine = "10000\r\n" + chunk + "\r\n";
  const std::string heads[] = {
      std::string(kCreate) + "Transfer-Encoding: chunked\r\n\r\n",
      std::string(kCreate) + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
  };
  const auto sendEndlessBodies = [&] {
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
  };
  // Once first, so that what the server sets up on first use is in place,
  // and measured only while none of its threads has work: on a loaded
  // machine its threads are still starting when it prints its port.
  sendEndlessBodies();
  ASSERT_TRUE(WaitUntilIdle(server.Pid()));
  const long before = ResidentKiB(server.Pid());
  sendEndlessBodies();
  ASSERT_TRUE(WaitUntilIdle(server.Pid()));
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
  const std::size_t before = OpenSockets(server.Pid());
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 128; ++i) {
    const std::string from = "127.0.2." + std::to_string(1 + i);
    slow.push_back(std::make_unique<RawConnection>(port, from.c_str()));
    slow.back()->Send(std::string(kCreate) + "Content-Length: 100\r\n\r\n{");
  }
  // Stopped once it holds them all, mid-body.
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  while (OpenSockets(server.Pid()) < before + slow.size() &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(10ms);
  ASSERT_GE(OpenSockets(server.Pid()), before + slow.size());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server.Stop(SIGTERM), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  std::filesystem::remove(log);
}

}  // namespace
}  // namespace rankserver
