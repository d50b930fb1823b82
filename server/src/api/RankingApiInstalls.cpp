// The install routes of --verified-scores, behind the same rate limit as
// the records; their logic is verify/VerifiedApi's.
#include <nlohmann/json.hpp>

#include "api/RankingApi.h"

namespace rankserver {

HttpAnswer RankingApi::RouteInstalls(const HttpRequest& request) {
  const auto refuse = [](int status, const std::string& message) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = nlohmann::json{{"error", message}}.dump();
    return answer;
  };
  const auto decision = limiter_.Admit(request.clientAddress);
  if (!decision.allowed) {
    const auto seconds = std::to_string(decision.retryAfterSeconds);
    auto answer = refuse(429, "too many requests; try again in " + seconds + " s");
    answer.headers.emplace_back("Retry-After", seconds);
    return answer;
  }
  try {
    return verified_->Installs(request);
  } catch (const StoreError& error) {
    createLog_.Log("error", std::string("installs: ") + error.what());
    return refuse(503, "the store is unavailable; try again later");
  }
}

}  // namespace rankserver
