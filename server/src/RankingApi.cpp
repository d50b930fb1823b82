#include "RankingApi.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "Log.h"
#include "ScoreBody.h"
#include "Validation.h"

namespace rankserver {
namespace {

using nlohmann::json;

constexpr const char* kClass = "HiScore";
constexpr int kDefaultLimit = 30;
constexpr int kMaxLimit = 100;

void Reply(httplib::Response& response, int status, const json& body) {
  response.status = status;
  // Names were checked as UTF-8 on the way in; should the database hold one
  // that is not (written by other means), it is shown with U+FFFD, not a 500.
  response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace),
                       "application/json");
}

void Refuse(httplib::Response& response, int status, const std::string& message) {
  Reply(response, status, json{{"error", message}});
}

// Whole numbers go out as JSON integers (1234, not 1234.0); every valid
// score is below 2^53, so both forms name the same double.
json ScoreJson(double score) {
  if (score == std::floor(score)) return static_cast<std::int64_t>(score);
  return score;
}

// Routes name the class in the path; only "HiScore" exists.
bool KnownClass(const httplib::Request& request, httplib::Response& response) {
  if (request.matches[1] == kClass) return true;
  Refuse(response, 404, "unknown class");
  return false;
}

// Every query parameter must be one the route knows, and given once.
bool OnlyParams(const httplib::Request& request, httplib::Response& response,
                std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, value] : request.params) {
    bool known = false;
    for (const auto name : allowed) known = known || key == name;
    if (!known) {
      Refuse(response, 400, "unknown query parameter");
      return false;
    }
    if (request.params.count(key) > 1) {
      Refuse(response, 400, "query parameter " + key + " is given more than once");
      return false;
    }
  }
  return true;
}

bool ObjectIdOf(const httplib::Request& request, httplib::Response& response, std::string& id) {
  id = request.matches[2];
  if (IsObjectId(id)) return true;
  Refuse(response, 400, "malformed object id (32 lowercase hexadecimal characters expected)");
  return false;
}

std::optional<double> ParseNumber(const std::string& text) {
  double value = 0;
  const auto* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || rest != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ParseLimit(const std::string& text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || rest != end) return std::nullopt;
  if (value < 1 || value > kMaxLimit) return std::nullopt;
  return value;
}

}  // namespace

RankingApi::RankingApi(ScoreStore& store, RateLimiter& limiter, const ServerSettings& settings)
    : store_(store), limiter_(limiter), settings_(settings) {}

httplib::Server::Handler RankingApi::Guarded(const char* route,
                                             void (RankingApi::*handler)(const httplib::Request&,
                                                                         httplib::Response&)) {
  return [this, route, handler](const httplib::Request& request, httplib::Response& response) {
    try {
      (this->*handler)(request, response);
    } catch (const StoreError& error) {
      LogLine("error", std::string(route) + ": " + error.what());
      Refuse(response, 503, "the store is unavailable; try again later");
    }
  };
}

void RankingApi::Install(httplib::Server& server) {
  const auto threads = static_cast<std::size_t>(settings_.threads);
  // httplib takes ownership of the queue it is handed.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(settings_.maxBodyBytes);
  // Long enough that reconnecting costs nothing, short enough that busy
  // clients' connections move among the workers all the time: they then all
  // warm up within the first seconds, not in steps minutes apart.
  server.set_keep_alive_max_count(1000);
  server.set_keep_alive_timeout(5);
  server.set_read_timeout(5);
  server.set_write_timeout(5);
  server.set_tcp_nodelay(true);

  server.set_pre_routing_handler([this](const httplib::Request& request,
                                        httplib::Response& response) {
    if (!request.path.starts_with("/v1/classes/"))
      return httplib::Server::HandlerResponse::Unhandled;
    const auto decision = limiter_.Admit(request.remote_addr);
    if (decision.allowed) return httplib::Server::HandlerResponse::Unhandled;
    response.set_header("Retry-After", std::to_string(decision.retryAfterSeconds));
    Refuse(response, 429,
           "too many requests; try again in " + std::to_string(decision.retryAfterSeconds) + " s");
    return httplib::Server::HandlerResponse::Handled;
  });

  // Refusals made by httplib itself (no route, body too large) get a JSON
  // body like every other error.
  const auto maxBody = settings_.maxBodyBytes;
  server.set_error_handler([maxBody](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    if (response.status == 413) {
      Refuse(response, 413,
             "request body is too large (at most " + std::to_string(maxBody) + " bytes)");
    } else if (response.status == 404) {
      Refuse(response, 404, "not found");
    } else {
      Refuse(response, response.status, "bad request");
    }
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        LogLine("error", "unexpected failure while serving a request");
        Refuse(response, 500, "internal error");
      });

  const std::string objects = R"(/v1/classes/([^/]+)/objects)";
  const std::string object = R"(/v1/classes/([^/]+)/objects/([^/]+))";
  server.Post(objects, Guarded("create", &RankingApi::CreateObject));
  server.Put(object, Guarded("update", &RankingApi::UpdateObject));
  server.Get(object, Guarded("get", &RankingApi::GetObject));
  server.Get(objects, Guarded("list", &RankingApi::ListObjects));
  server.Get(R"(/v1/classes/([^/]+)/count)", Guarded("count", &RankingApi::CountObjects));
  server.Get("/v1/health", [](const httplib::Request&, httplib::Response& response) {
    Reply(response, 200, json{{"ok", true}});
  });
}

void RankingApi::CreateObject(const httplib::Request& request, httplib::Response& response) {
  if (!KnownClass(request, response) || !OnlyParams(request, response, {})) return;
  auto parsed = ParseScoreBody(request.body, settings_.maxNameLength);
  if (!parsed.body) return Refuse(response, 400, parsed.error);
  const auto id = store_.Create(parsed.body->name, parsed.body->score);
  Reply(response, 201, json{{"objectId", id}});
}

void RankingApi::UpdateObject(const httplib::Request& request, httplib::Response& response) {
  std::string id;
  if (!KnownClass(request, response) || !ObjectIdOf(request, response, id) ||
      !OnlyParams(request, response, {})) {
    return;
  }
  auto parsed = ParseScoreBody(request.body, settings_.maxNameLength);
  if (!parsed.body) return Refuse(response, 400, parsed.error);
  if (!store_.Update(id, parsed.body->name, parsed.body->score)) {
    return Refuse(response, 404, "unknown object");
  }
  Reply(response, 200, json{{"objectId", id}});
}

void RankingApi::GetObject(const httplib::Request& request, httplib::Response& response) {
  std::string id;
  if (!KnownClass(request, response) || !ObjectIdOf(request, response, id) ||
      !OnlyParams(request, response, {})) {
    return;
  }
  const auto record = store_.Find(id);
  if (!record) return Refuse(response, 404, "unknown object");
  Reply(response, 200,
        json{{"objectId", record->objectId},
             {"name", record->name},
             {"score", ScoreJson(record->score)}});
}

void RankingApi::ListObjects(const httplib::Request& request, httplib::Response& response) {
  if (!KnownClass(request, response) || !OnlyParams(request, response, {"order", "limit"})) return;
  auto order = BoardOrder::Descending;
  if (request.has_param("order")) {
    const auto text = request.get_param_value("order");
    if (text == "asc") {
      order = BoardOrder::Ascending;
    } else if (text != "desc") {
      return Refuse(response, 400, "order must be desc or asc");
    }
  }
  int limit = kDefaultLimit;
  if (request.has_param("limit")) {
    const auto parsed = ParseLimit(request.get_param_value("limit"));
    if (!parsed) return Refuse(response, 400, "limit must be a whole number from 1 to 100");
    limit = *parsed;
  }
  auto results = json::array();
  for (const auto& row : store_.Top(order, limit)) {
    results.push_back(json{{"name", row.name}, {"score", ScoreJson(row.score)}});
  }
  Reply(response, 200, json{{"results", std::move(results)}});
}

void RankingApi::CountObjects(const httplib::Request& request, httplib::Response& response) {
  if (!KnownClass(request, response) || !OnlyParams(request, response, {"scoreGreaterThan"})) {
    return;
  }
  if (!request.has_param("scoreGreaterThan")) {
    return Refuse(response, 400, "scoreGreaterThan is required");
  }
  const auto x = ParseNumber(request.get_param_value("scoreGreaterThan"));
  if (!x) return Refuse(response, 400, "scoreGreaterThan must be a finite number");
  Reply(response, 200, json{{"count", store_.CountAbove(*x)}});
}

}  // namespace rankserver
