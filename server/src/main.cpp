// solmea-ranking-server: the HTTP JSON service behind the game's online
// ranking. See docs/ranking-server.md.
#include <httplib.h>
#include <malloc.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "Log.h"
#include "OpenStore.h"
#include "RankingApi.h"
#include "RateLimiter.h"
#include "ServerSettings.h"

namespace {

// glibc gives threads malloc arenas of their own, up to eight per core, and
// each arena keeps the memory freed in it. httplib hands connections to the
// pool's threads in turn, so the heap would grow until every worker (128 by
// default) had served a while. One arena per core serves as fast and bounds
// it. MALLOC_ARENA_MAX in the environment still has the last word.
void BoundMallocArenas() {
  if (std::getenv("MALLOC_ARENA_MAX")) return;
  mallopt(M_ARENA_MAX, static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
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
  if (!parsed.settings) {
    std::cerr << "solmea-ranking-server: " << parsed.error << "\n" << UsageText();
    return 2;
  }
  const auto& settings = *parsed.settings;

  // Signals are taken by one thread that stops the server, so the workers
  // finish their requests and the store closes cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<ScoreStore> store;
  try {
    store = OpenStore(settings.db);
  } catch (const std::exception& error) {
    LogLine("error", std::string("cannot open the store: ") + error.what());
    return 1;
  }
  RateLimiter limiter(settings.rateLimitPerMinute);
  RankingApi api(*store, limiter, settings);
  httplib::Server server;
  api.Install(server);

  const int port = settings.port == 0
                       ? server.bind_to_any_port(settings.host)
                       : (server.bind_to_port(settings.host, settings.port) ? settings.port : -1);
  if (port < 0) {
    LogLine("error", "cannot listen on " + settings.host + ":" + std::to_string(settings.port));
    return 1;
  }
  LogLine("info", "store " + DescribeStore(settings.db) + "; names up to " +
                      std::to_string(settings.maxNameLength) + " characters; " +
                      (settings.rateLimitPerMinute > 0
                           ? std::to_string(settings.rateLimitPerMinute) + " requests a minute"
                           : std::string("no request limit")) +
                      " per client");
  // Scripts and tests read the port from this line (useful with port 0).
  std::printf("listening on %s:%d\n", settings.host.c_str(), port);
  std::fflush(stdout);

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
  });
  server.listen_after_bind();
  // listen ended on its own (not by a signal): wake the stopper to end it.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  LogLine("info", "stopped");
  return 0;
}
