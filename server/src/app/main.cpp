// solmea-ranking-server: the HTTP JSON service behind the game's online
// ranking. See docs/ranking-server.md.
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "api/RankingApi.h"
#include "app/ServerSettings.h"
#include "core/Log.h"
#include "http/HttpFront.h"
#include "http/RateLimiter.h"
#include "site/StaticSite.h"
#include "store/OpenStore.h"
#include "verify/OpenInstallStore.h"

namespace {

// glibc gives threads malloc arenas of their own, up to eight per core, and
// each arena keeps the memory freed in it, so the heap would grow with the
// serving threads, the readers and the writer. One arena per core serves as
// fast and bounds it. MALLOC_ARENA_MAX in the environment still has the last word.
void BoundMallocArenas() {
  if (std::getenv("MALLOC_ARENA_MAX")) return;
  mallopt(M_ARENA_MAX, static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
}

// Connections beyond what the descriptor limit leaves room for would fail
// to be accepted at all; under the cap they are answered 503 instead. The
// store's files are open by now (the lowest free descriptor tells how many
// are), and each event thread keeps an epoll set and a wake-up pipe.
std::size_t ConnectionsWithinDescriptors(std::size_t wanted, int eventThreads) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  const int lowestFree = dup(STDIN_FILENO);
  if (lowestFree >= 0) close(lowestFree);
  const long used = std::max(lowestFree, 3) + 3L * eventThreads + 32;
  const long room = static_cast<long>(limit.rlim_cur) - used;
  return std::clamp<std::size_t>(room > 0 ? static_cast<std::size_t>(room) : 1, 1, wanted);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace rankserver;
  BoundMallocArenas();
  const auto parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) {
    std::cout << UsageText();
    return 0;
  }
  if (parsed.version) {
    std::cout << "solmea-ranking-server " SOLMEA_VERSION "\n";
    return 0;
  }
  if (!parsed.settings) {
    std::cerr << "solmea-ranking-server: " << parsed.error << "\n" << UsageText();
    return 2;
  }
  const auto& settings = *parsed.settings;

  // The stop signals are blocked before any thread starts, and the main
  // thread waits for one: the requests being answered finish and the store
  // closes cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A write to a Redis that has just gone must fail as an error, not end
  // the process (hiredis writes without MSG_NOSIGNAL).
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<ScoreStore> store;
  std::unique_ptr<TransferStore> transferStore;
  try {
    // Redis's password comes from the environment (the unit's
    // EnvironmentFile), never from the command line.
    const char* redisPassword = std::getenv("SOLMEA_RANKING_REDIS_PASSWORD");
    store = OpenStore(settings.db, settings.redis, redisPassword ? redisPassword : "");
    transferStore = OpenTransferStore(settings.db);
  } catch (const std::exception& error) {
    LogLine("error", "cannot open the store " + DescribeStore(settings.db) + ": " + error.what());
    return 1;
  }
  std::unique_ptr<StaticSite> site;
  if (!settings.webRoot.empty()) {
    try {
      site = std::make_unique<StaticSite>(settings.webRoot);
    } catch (const std::exception& error) {
      LogLine("error", std::string("cannot serve --web-root: ") + error.what());
      return 1;
    }
  }
  std::unique_ptr<InstallStore> installs;
  std::unique_ptr<VerifiedScores> verifiedScores;
  std::unique_ptr<VerifiedApi> verifiedApi;
  if (settings.verifiedScores) {
    try {
      installs = OpenInstallStore(settings.db);
    } catch (const std::exception& error) {
      LogLine("error", "cannot open the installs' store: " + std::string(error.what()));
      return 1;
    }
    verifiedScores = std::make_unique<VerifiedScores>(*installs);
    verifiedApi = std::make_unique<VerifiedApi>(*verifiedScores, settings.maxNameLength);
  }
  RateLimiter limiter(settings.rateLimitPerMinute);
  TransferLimits transferLimits;
  transferLimits.maxFailuresPerAddress = settings.transferFailuresPerHour;
  TransferApi transfers(*transferStore, transferLimits, {}, std::chrono::steady_clock::now,
                        verifiedApi.get());
  RankingApi api(*store, limiter, settings, &transfers, verifiedApi.get());
  auto limits = FrontLimits(settings, std::thread::hardware_concurrency());
  limits.largerBodies = transfers.LargerBodies();
  limits.maxConnections = ConnectionsWithinDescriptors(limits.maxConnections, limits.threads);
  // The API's routes win; files never pass the API's rate limiter (a page
  // load fetches several), while the front's caps and time-outs hold for both.
  HttpFront front(
      limits,
      [&api, &site](const HttpRequest& request) {
        if (site && !RankingApi::Owns(request.path)) return site->Serve(request);
        return api.Handle(request);
      },
      [&api](const HttpRequest& request) { return api.MayWait(request); });
  int port = -1;
  try {
    port = front.Listen(settings.host, settings.port);
  } catch (const std::exception& error) {
    LogLine("error", "cannot listen on " + settings.host + ":" + std::to_string(settings.port) +
                         ": " + error.what());
    return 1;
  }
  LogLine("info", "store " + DescribeStore(settings.db) +
                      (settings.redis.empty() ? std::string() : "; rank index in Redis") +
                      "; names up to " + std::to_string(settings.maxNameLength) + " characters; " +
                      (settings.rateLimitPerMinute > 0
                           ? std::to_string(settings.rateLimitPerMinute) + " requests a minute"
                           : std::string("no request limit")) +
                      " per client; " + std::to_string(limits.threads) + " event threads, " +
                      std::to_string(limits.workers) + " workers, " +
                      std::to_string(limits.maxConnections) + " connections at most" +
                      (site ? "; the web build from " + settings.webRoot : std::string()) +
                      (settings.verifiedScores ? "; verified scores" : ""));
  // Scripts and tests read the port from this line (useful with port 0).
  std::printf("listening on %s:%d\n", settings.host.c_str(), port);
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stopSignals, &signal);
  front.Stop();
  LogLine("info", "stopped");
  return 0;
}
