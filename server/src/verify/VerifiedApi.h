#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/SummarisedLog.h"
#include "http/HttpMessage.h"
#include "verify/VerifiedScores.h"

namespace rankserver {

// The routes that --verified-scores adds, and its checks of the saves:
//   POST /v1/installs          registers an install (201 with its id, key, secret)
//   POST /v1/installs/journal  a part of its journal, replayed (200 with "replayed")
//   POST and PUT of HiScore    {"name", "score", "journal"} with the install's
//                              Authorization; the score must be one it reached
// RankingApi routes to it and keeps the rate limit, CORS and the store's
// failures; this never sees a record id.
class VerifiedApi final {
 public:
  VerifiedApi(VerifiedScores& scores, int maxNameLength)
      : scores_(scores), maxNameLength_(maxNameLength) {}

  static bool OwnsPath(const std::string& path);
  HttpAnswer Installs(const HttpRequest& request);
  // The save goes to the store through `save` once its score is verified;
  // it answers as the plain route would, with "replayed" added.
  using Save = std::function<HttpAnswer(const std::string& name, double score)>;
  HttpAnswer Score(const HttpRequest& request, const Save& save);

 private:
  // The answer of a verdict that is not Accepted; refusals counted in the log.
  HttpAnswer Refusal(const VerifiedScores::Verdict& verdict);

  VerifiedScores& scores_;
  int maxNameLength_;
  // What was refused, summarised in floods: one line a minute per kind.
  SummarisedLog unknownLog_{std::chrono::minutes(1)};
  SummarisedLog notReplayedLog_{std::chrono::minutes(1)};
  SummarisedLog notReachedLog_{std::chrono::minutes(1)};
};

}  // namespace rankserver
