#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "api/RankingApi.h"
#include "app/ServerSettings.h"
#include "http/HttpFront.h"
#include "http/RateLimiter.h"
#include "store/ScoreStore.h"

namespace rankserver::testing {

// What the API's tests send: JSON bodies, the ranking's records at kObjects.
inline constexpr const char* kJson = "application/json";
inline constexpr const char* kObjects = "/v1/classes/HiScore/objects";

// The API served in this process on a free loopback port, for one test,
// behind the same front as the server's, with the given limits.
class ApiServer final {
 public:
  ApiServer(ScoreStore& store, ServerSettings settings)
      : ApiServer(store, settings, FrontLimits(settings, 2)) {}
  // With --verified-scores' routes and checks.
  ApiServer(ScoreStore& store, const ServerSettings& settings, VerifiedApi* verified)
      : ApiServer(store, settings, FrontLimits(settings, 2), nullptr, verified) {}
  ApiServer(ScoreStore& store, const ServerSettings& settings, HttpFront::Limits limits,
            TransferApi* transfers = nullptr, VerifiedApi* verified = nullptr)
      : settings_(settings),
        limiter_(settings_.rateLimitPerMinute),
        api_(store, limiter_, settings_, transfers, verified),
        front_(
            WithTransfers(limits, transfers),
            [this](const HttpRequest& request) { return api_.Handle(request); },
            [this](const HttpRequest& request) { return api_.MayWait(request); }) {
    port_ = front_.Listen("127.0.0.1", 0);
  }
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  int Port() const { return port_; }
  void Stop() { front_.Stop(); }

  // A client with short time-outs, so a hung server fails the test quickly.
  std::unique_ptr<httplib::Client> Client() const {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client->set_read_timeout(5);
    client->set_connection_timeout(5);
    return client;
  }

 private:
  static HttpFront::Limits WithTransfers(HttpFront::Limits limits, const TransferApi* transfers) {
    if (transfers) limits.largerBodies = transfers->LargerBodies();
    return limits;
  }

  ServerSettings settings_;
  RateLimiter limiter_;
  RankingApi api_;
  HttpFront front_;
  int port_ = 0;
};

}  // namespace rankserver::testing
