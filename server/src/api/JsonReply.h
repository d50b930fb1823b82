#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "http/HttpMessage.h"

namespace rankserver {

// An answer of the API: a status with a JSON body.
inline HttpAnswer Reply(int status, const nlohmann::json& body) {
  HttpAnswer answer;
  answer.status = status;
  // Names were checked as UTF-8 on the way in; should the database hold one
  // that is not (written by other means), it is shown with U+FFFD, not a 500.
  answer.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer;
}

// A refusal: the status with {"error": message}.
inline HttpAnswer Refuse(int status, const std::string& message) {
  return Reply(status, nlohmann::json{{"error", message}});
}

// 429 with the seconds until the client may try again.
inline HttpAnswer TooMany(const std::string& what, int retryAfterSeconds) {
  const auto seconds = std::to_string(retryAfterSeconds);
  auto answer = Refuse(429, what + "; try again in " + seconds + " s");
  answer.headers.emplace_back("Retry-After", seconds);
  return answer;
}

}  // namespace rankserver
