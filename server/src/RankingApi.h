#pragma once

#include <httplib.h>

#include "RateLimiter.h"
#include "ScoreStore.h"
#include "ServerSettings.h"

namespace rankserver {

// The HTTP JSON API of the ranking (docs/ranking-server.md): the routes of
// class "HiScore" over a store, the per-client limit, the size limit and a
// JSON error body for every refusal. It checks every value before the store
// sees it and never shows one record's id to anyone but its owner.
class RankingApi final {
 public:
  RankingApi(ScoreStore& store, RateLimiter& limiter, const ServerSettings& settings);

  // Installs the routes and the server's limits and time-outs.
  void Install(httplib::Server& server);

 private:
  void CreateObject(const httplib::Request& request, httplib::Response& response);
  void UpdateObject(const httplib::Request& request, httplib::Response& response);
  void GetObject(const httplib::Request& request, httplib::Response& response);
  void ListObjects(const httplib::Request& request, httplib::Response& response);
  void CountObjects(const httplib::Request& request, httplib::Response& response);

  // Wraps a route: store failures become 503, and the route's name (never
  // its path, which may hold an id) goes to the log.
  httplib::Server::Handler Guarded(const char* route,
                                   void (RankingApi::*handler)(const httplib::Request&,
                                                               httplib::Response&));

  ScoreStore& store_;
  RateLimiter& limiter_;
  ServerSettings settings_;
};

}  // namespace rankserver
