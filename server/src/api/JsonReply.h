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

}  // namespace rankserver
