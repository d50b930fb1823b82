#pragma once

#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "RankingApi.h"
#include "RateLimiter.h"
#include "ScoreStore.h"
#include "ServerSettings.h"

namespace rankserver::testing {

// The API served in this process on a free loopback port, for one test.
class ApiServer final {
 public:
  ApiServer(ScoreStore& store, ServerSettings settings)
      : settings_(Small(std::move(settings))),
        limiter_(settings_.rateLimitPerMinute),
        api_(store, limiter_, settings_) {
    api_.Install(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ApiServer() {
    server_.stop();
    thread_.join();
  }
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  // A client with short time-outs, so a hung server fails the test quickly.
  std::unique_ptr<httplib::Client> Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_read_timeout(5);
    client->set_connection_timeout(5);
    return client;
  }

 private:
  static ServerSettings Small(ServerSettings settings) {
    settings.threads = 8;
    return settings;
  }

  ServerSettings settings_;
  RateLimiter limiter_;
  RankingApi api_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace rankserver::testing
