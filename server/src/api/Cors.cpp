#include "api/Cors.h"

#include <algorithm>
#include <regex>

namespace rankserver {

CorsPolicy::CorsPolicy(std::vector<std::string> allowedOrigins)
    : allowed_(std::move(allowedOrigins)) {}

bool CorsPolicy::IsOrigin(const std::string& origin) {
  static const std::regex pattern(
      R"(^https?://(?:[a-z0-9](?:[a-z0-9.-]*[a-z0-9])?|\[[0-9a-f:.]+\])(?::[0-9]{1,5})?$)");
  return std::regex_match(origin, pattern);
}

bool CorsPolicy::Allowed(const std::string& origin) const {
  return !origin.empty() && std::find(allowed_.begin(), allowed_.end(), origin) != allowed_.end();
}

std::optional<HttpAnswer> CorsPolicy::Preflight(const HttpRequest& request) const {
  if (request.method != "OPTIONS" || request.preflightMethod.empty() || !Allowed(request.origin))
    return std::nullopt;
  HttpAnswer answer;
  answer.status = 204;
  answer.contentType.clear();
  answer.headers = {{"Access-Control-Allow-Origin", request.origin},
                    {"Access-Control-Allow-Methods", "GET, HEAD, POST, PUT"},
                    // The page's saves are JSON, which no plain form sends.
                    {"Access-Control-Allow-Headers", "Content-Type, Authorization"},
                    {"Access-Control-Max-Age", "600"},
                    {"Vary", "Origin"}};
  return answer;
}

void CorsPolicy::Admit(const HttpRequest& request, HttpAnswer& answer) const {
  // The answer differs by origin, so a cache between must keep them apart.
  if (!allowed_.empty()) answer.headers.emplace_back("Vary", "Origin");
  if (!Allowed(request.origin)) return;
  answer.headers.emplace_back("Access-Control-Allow-Origin", request.origin);
  // The game waits as long as a refused save's Retry-After says.
  answer.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
}

}  // namespace rankserver
