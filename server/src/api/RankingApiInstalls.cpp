// The install routes of --verified-scores, behind the same rate limit as
// the records and, for registrations, a limit per address range as new
// records have; their logic is verify/VerifiedApi's.
#include "api/JsonReply.h"
#include "api/RankingApi.h"

namespace rankserver {

HttpAnswer RankingApi::RouteInstalls(const HttpRequest& request) {
  if (auto refused = OverLimit(request)) return *refused;
  if (request.method == "POST" && request.path == "/v1/installs") {
    const auto decision = registrations_.Admit(request.clientAddress);
    if (!decision.allowed)
      return TooMany("too many new installs from your network", decision.retryAfterSeconds);
  }
  try {
    return verified_->Installs(request);
  } catch (const StoreError& error) {
    createLog_.Log("error", std::string("installs: ") + error.what());
    return Refuse(503, "the store is unavailable; try again later");
  }
}

}  // namespace rankserver
