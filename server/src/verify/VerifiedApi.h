#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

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
  // it answers as the plain route would, with "replayed" added. `recordId`
  // is the record updated (empty for a new one): only its owner writes it,
  // to anyone else it is an unknown object. A new record is its maker's.
  using Save = std::function<HttpAnswer(const std::string& name, double score)>;
  HttpAnswer Score(const HttpRequest& request, const std::string& recordId, const Save& save);

  // A new transfer code's part (docs/transfer-codes.md): the request's
  // install and its journal part ("journal" of the body, may be null),
  // replayed; what the code is to carry, or the refusal to answer.
  struct Carried {
    std::optional<HttpAnswer> refusal;
    std::string carried;
    std::uint64_t replayed = 0;  // journal bytes replayed, for the game to drop
  };
  Carried Carry(const HttpRequest& request, const nlohmann::json* journal);
  // The restoring install's identity, started from what a code carried.
  std::optional<nlohmann::json> TakeOver(const std::string& carried);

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
