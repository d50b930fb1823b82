#pragma once

#include "api/Cors.h"
#include "api/TransferApi.h"
#include "app/ServerSettings.h"
#include "core/SummarisedLog.h"
#include "http/AddressRangeLimiter.h"
#include "http/HttpMessage.h"
#include "http/RateLimiter.h"
#include "store/ScoreStore.h"
#include "verify/VerifiedApi.h"

namespace rankserver {

// The HTTP JSON API of the ranking (docs/ranking-server.md): the routes of
// class "HiScore" over a store, the per-client limit and a JSON error body
// for every refusal. It checks every value before the store sees it and
// never shows one record's id to anyone but its owner. It takes whole
// requests: limits on size and time belong to the HTTP front.
class RankingApi final {
 public:
  // With transfers, the API answers /v1/saves too (TransferApi). With
  // `verified` (--verified-scores), saves carry an install's journal and are
  // taken only for scores it reached (verify/VerifiedApi.h).
  RankingApi(ScoreStore& store, RateLimiter& limiter, const ServerSettings& settings,
             TransferApi* transfers = nullptr, VerifiedApi* verified = nullptr);

  // Every answer, with the cross-origin headers the settings allow.
  HttpAnswer Handle(const HttpRequest& request);
  // Saves wait for their commit, and reads for a database on another
  // machine; the rest (SQLite's reads, refusals) do not wait long.
  bool MayWait(const HttpRequest& request) const;
  // Whether the path is the API's: all of /v1/, found or not. Any other
  // may be a file of the web build.
  static bool Owns(const std::string& path);

 private:
  HttpAnswer Route(const HttpRequest& request);
  // A 429 when the client is past the request limit.
  std::optional<HttpAnswer> OverLimit(const HttpRequest& request);
  // The routes of --verified-scores' installs (RankingApiInstalls.cpp).
  HttpAnswer RouteInstalls(const HttpRequest& request);
  HttpAnswer CreateObject(const HttpRequest& request);
  HttpAnswer UpdateObject(const HttpRequest& request, const std::string& id);
  HttpAnswer GetObject(const HttpRequest& request, const std::string& id);
  HttpAnswer ListObjects(const HttpRequest& request);
  HttpAnswer CountObjects(const HttpRequest& request);
  static HttpAnswer MalformedId();
  HttpAnswer Health();

  ScoreStore& store_;
  RateLimiter& limiter_;
  // New records per address range, beside the request rate.
  AddressRangeLimiter newRecords_;
  // Registrations of new installs per address range, in a bucket of their own.
  AddressRangeLimiter registrations_;
  TransferApi* transfers_;
  ServerSettings settings_;
  CorsPolicy cors_;
  VerifiedApi* verified_;
  // A failing store fails every request: one line a minute per kind.
  SummarisedLog createLog_{std::chrono::minutes(1)};
  SummarisedLog updateLog_{std::chrono::minutes(1)};
  SummarisedLog readLog_{std::chrono::minutes(1)};
};

}  // namespace rankserver
