#pragma once

#include <optional>
#include <string>
#include <vector>

#include "http/HttpMessage.h"

namespace rankserver {

// Cross-origin reads and saves, for the game's page served from another
// origin than this server's (it names the server with ?ranking=URL). Off
// unless the operator allows origins (--allow-origin): then a request from
// one of them gets the headers that let its page read the answer, and its
// browser's preflight for the API's methods is answered. Requests from any
// other origin are served as before, without them, so their browsers keep
// the answers from their pages.
class CorsPolicy final {
 public:
  explicit CorsPolicy(std::vector<std::string> allowedOrigins = {});

  // The answer to a preflight from an allowed origin; none for any other
  // request, which the API answers.
  std::optional<HttpAnswer> Preflight(const HttpRequest& request) const;
  // Adds to an answer for an allowed origin what lets its page read it.
  void Admit(const HttpRequest& request, HttpAnswer& answer) const;

  // An origin as browsers send it: http or https, a host in lower case, an
  // optional port, nothing after.
  static bool IsOrigin(const std::string& origin);

 private:
  bool Allowed(const std::string& origin) const;

  std::vector<std::string> allowed_;
};

}  // namespace rankserver
