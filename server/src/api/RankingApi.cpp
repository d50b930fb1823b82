#include "api/RankingApi.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "api/JsonReply.h"
#include "api/ScoreBody.h"
#include "api/Validation.h"
#include "core/Log.h"

namespace rankserver {
namespace {

using nlohmann::json;

constexpr const char* kClass = "HiScore";
constexpr int kDefaultLimit = 30;
constexpr int kMaxLimit = 100;

// Whole numbers go out as JSON integers (1234, not 1234.0); every valid
// score is below 2^53, so both forms name the same double.
json ScoreJson(double score) {
  if (score == std::floor(score)) return static_cast<std::int64_t>(score);
  return score;
}

// The path's segments: "/v1/classes/HiScore/objects" is v1, classes,
// HiScore, objects. An empty segment (a doubled or trailing slash) matches
// no route.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  if (!path.starts_with('/')) return segments;
  path.remove_prefix(1);
  for (;;) {
    const auto slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

// Every query parameter must be one the route knows, and given once.
std::optional<HttpAnswer> OnlyParams(const HttpRequest& request,
                                     std::initializer_list<std::string_view> allowed) {
  for (std::size_t i = 0; i < request.query.size(); ++i) {
    const auto& key = request.query[i].first;
    bool known = false;
    for (const auto name : allowed) known = known || key == name;
    if (!known) return Refuse(400, "unknown query parameter");
    for (std::size_t j = 0; j < i; ++j) {
      if (request.query[j].first == key)
        return Refuse(400, "query parameter " + key + " is given more than once");
    }
  }
  return std::nullopt;
}

const std::string* Param(const HttpRequest& request, std::string_view key) {
  for (const auto& [name, value] : request.query)
    if (name == key) return &value;
  return nullptr;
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

RankingApi::RankingApi(ScoreStore& store, RateLimiter& limiter, const ServerSettings& settings,
                       TransferApi* transfers, VerifiedApi* verified)
    : store_(store),
      limiter_(limiter),
      newRecords_(settings.newRecordsPerRangeHourly),
      registrations_(settings.registrationsPerRangeHourly),
      transfers_(transfers),
      settings_(settings),
      cors_(settings.allowedOrigins),
      verified_(verified) {}

bool RankingApi::MayWait(const HttpRequest& request) const {
  return request.method == "POST" || request.method == "PUT" ||
         (store_.ReadsMayWait() && Owns(request.path));
}

bool RankingApi::Owns(const std::string& path) { return path == "/v1" || path.starts_with("/v1/"); }

HttpAnswer RankingApi::Handle(const HttpRequest& request) {
  HttpAnswer answer;
  if (auto preflight = cors_.Preflight(request)) {
    answer = std::move(*preflight);
  } else {
    answer = Route(request);
    cors_.Admit(request, answer);
  }
  // Answers are of the moment and may carry a record's write key: no cache
  // keeps them, and no browser reads them as anything but what they say.
  answer.headers.emplace_back("Cache-Control", "no-store");
  answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  return answer;
}

HttpAnswer RankingApi::Route(const HttpRequest& request) {
  const auto segments = Segments(request.path);
  const bool get = request.method == "GET" || request.method == "HEAD";
  if (segments.size() == 2 && segments[0] == "v1" && segments[1] == "health" && get)
    return Health();
  if (transfers_ && TransferApi::Owns(request.path)) {
    if (auto refused = OverLimit(request)) return *refused;
    return transfers_->Handle(request);
  }
  if (verified_ && VerifiedApi::OwnsPath(request.path)) return RouteInstalls(request);
  if (segments.size() < 4 || segments[0] != "v1" || segments[1] != "classes")
    return Refuse(404, "not found");
  const std::string_view collection = segments[3];
  const bool objects = collection == "objects" && segments.size() == 4;
  const bool object = collection == "objects" && segments.size() == 5 && !segments[4].empty();
  const bool count = collection == "count" && segments.size() == 4;
  const bool known = (objects && (get || request.method == "POST")) ||
                     (object && (get || request.method == "PUT")) || (count && get);
  if (!known || segments[2].empty()) return Refuse(404, "not found");

  if (auto refused = OverLimit(request)) return *refused;
  if (segments[2] != kClass) return Refuse(404, "unknown class");

  const std::string id = object ? std::string(segments[4]) : std::string();
  // Store failures become 503; the route's name (never its path, which may
  // hold an id) goes to the log, summarised when they come in floods.
  const auto guarded = [](SummarisedLog& log, const char* route, auto&& serve) {
    try {
      return serve();
    } catch (const StoreBusy& error) {
      log.Log("error", std::string(route) + ": " + error.what());
      const auto seconds = std::to_string(error.RetryAfterSeconds());
      auto answer = Refuse(503, "the store is busy; try again in " + seconds + " s");
      answer.headers.emplace_back("Retry-After", seconds);
      return answer;
    } catch (const StoreError& error) {
      log.Log("error", std::string(route) + ": " + error.what());
      return Refuse(503, "the store is unavailable; try again later");
    }
  };
  if (objects && request.method == "POST")
    return guarded(createLog_, "create", [&] { return CreateObject(request); });
  if (object && request.method == "PUT")
    return guarded(updateLog_, "update", [&] { return UpdateObject(request, id); });
  if (object) return guarded(readLog_, "get", [&] { return GetObject(request, id); });
  if (objects) return guarded(readLog_, "list", [&] { return ListObjects(request); });
  return guarded(readLog_, "count", [&] { return CountObjects(request); });
}

std::optional<HttpAnswer> RankingApi::OverLimit(const HttpRequest& request) {
  const auto decision = limiter_.Admit(request.clientAddress);
  if (decision.allowed) return std::nullopt;
  return TooMany("too many requests", decision.retryAfterSeconds);
}

HttpAnswer RankingApi::CreateObject(const HttpRequest& request) {
  if (auto refused = OnlyParams(request, {})) return *refused;
  if (verified_)
    return verified_->Score(request, {}, [&](const std::string& name, double score) {
      return Reply(201, json{{"objectId", store_.Create(name, score)}});
    });
  auto parsed = ParseScoreBody(request.body, settings_.maxNameLength);
  if (!parsed.body) return Refuse(400, parsed.error);
  const auto decision = newRecords_.Admit(request.clientAddress);
  if (!decision.allowed)
    return TooMany("too many new records from your network", decision.retryAfterSeconds);
  const auto id = store_.Create(parsed.body->name, parsed.body->score);
  return Reply(201, json{{"objectId", id}});
}

HttpAnswer RankingApi::UpdateObject(const HttpRequest& request, const std::string& id) {
  if (!IsObjectId(id)) return MalformedId();
  if (auto refused = OnlyParams(request, {})) return *refused;
  if (verified_)
    return verified_->Score(request, id, [&](const std::string& name, double score) {
      if (!store_.Update(id, name, score)) return Refuse(404, "unknown object");
      return Reply(200, json{{"objectId", id}});
    });
  auto parsed = ParseScoreBody(request.body, settings_.maxNameLength);
  if (!parsed.body) return Refuse(400, parsed.error);
  if (!store_.Update(id, parsed.body->name, parsed.body->score))
    return Refuse(404, "unknown object");
  return Reply(200, json{{"objectId", id}});
}

HttpAnswer RankingApi::GetObject(const HttpRequest& request, const std::string& id) {
  if (!IsObjectId(id)) return MalformedId();
  if (auto refused = OnlyParams(request, {})) return *refused;
  const auto record = store_.Find(id);
  if (!record) return Refuse(404, "unknown object");
  return Reply(200, json{{"objectId", record->objectId},
                         {"name", record->name},
                         {"score", ScoreJson(record->score)}});
}

HttpAnswer RankingApi::ListObjects(const HttpRequest& request) {
  if (auto refused = OnlyParams(request, {"order", "limit"})) return *refused;
  auto order = BoardOrder::Descending;
  if (const auto* text = Param(request, "order")) {
    if (*text == "asc") {
      order = BoardOrder::Ascending;
    } else if (*text != "desc") {
      return Refuse(400, "order must be desc or asc");
    }
  }
  int limit = kDefaultLimit;
  if (const auto* text = Param(request, "limit")) {
    const auto parsed = ParseLimit(*text);
    if (!parsed) return Refuse(400, "limit must be a whole number from 1 to 100");
    limit = *parsed;
  }
  auto results = json::array();
  for (const auto& row : store_.Top(order, limit))
    results.push_back(json{{"name", row.name}, {"score", ScoreJson(row.score)}});
  return Reply(200, json{{"results", std::move(results)}});
}

HttpAnswer RankingApi::CountObjects(const HttpRequest& request) {
  if (auto refused = OnlyParams(request, {"scoreGreaterThan"})) return *refused;
  const auto* text = Param(request, "scoreGreaterThan");
  if (!text) return Refuse(400, "scoreGreaterThan is required");
  const auto x = ParseNumber(*text);
  if (!x) return Refuse(400, "scoreGreaterThan must be a finite number");
  return Reply(200, json{{"count", store_.CountAbove(*x)}});
}

// 200 only while a save would be taken: a balancer or a watchdog that asks
// is told the truth, with the reason when not.
HttpAnswer RankingApi::Health() {
  std::optional<std::string> refusal;
  try {
    refusal = store_.SaveRefusal();
  } catch (const StoreError&) {
    refusal = "the store cannot be asked";
  }
  if (!refusal) return Reply(200, json{{"ok", true}});
  return Reply(503, json{{"ok", false}, {"error", "saves are refused: " + *refusal}});
}

HttpAnswer RankingApi::MalformedId() {
  return Refuse(400, "malformed object id (32 lowercase hexadecimal characters expected)");
}

}  // namespace rankserver
