// The ranking server's handling of one HTTP request, with no socket: the
// input is a raw request (request line, headers, body), split the way the
// HTTP front hands requests on and served by the API's routes over a SQLite
// store in a temporary folder. Methods, paths, queries and JSON bodies all
// come from the input; the parsing of HTTP itself is libmicrohttpd's. The text {id} in it
// stands for the id of the last record created, so that updates and finds
// can reach a record that exists; {code}, the last transfer code made
// (POST /v1/saves), so that restores can reach a kept save.
//
// Besides not crashing: every answer is JSON, every refusal says why in
// "error", and nothing fails as a store failure (503) or an unexpected
// exception (500), which would mean a check let a bad value through.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "api/RankingApi.h"
#include "app/ServerSettings.h"
#include "http/RateLimiter.h"
#include "store/OpenStore.h"
#include "support/TempDir.h"

namespace {

// The request as the front would hand it on: the request line's method and
// target (split at "?" and "&" into path and query), the body after the
// head's empty line.
rankserver::HttpRequest Split(std::string_view raw) {
  rankserver::HttpRequest request;
  request.clientAddress = "127.0.0.1";
  const auto lineEnd = std::min(raw.find('\n'), raw.size());
  std::string_view line = raw.substr(0, lineEnd);
  const auto space = line.find(' ');
  request.method = std::string(line.substr(0, space));
  std::string_view target =
      space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  target = target.substr(0, target.find(' '));
  const auto question = target.find('?');
  request.path = std::string(target.substr(0, question));
  std::string_view query =
      question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
  while (!query.empty()) {
    const auto amp = std::min(query.find('&'), query.size());
    const auto pair = query.substr(0, amp);
    const auto equals = pair.find('=');
    request.query.emplace_back(
        std::string(pair.substr(0, equals)),
        equals == std::string_view::npos ? std::string() : std::string(pair.substr(equals + 1)));
    query.remove_prefix(std::min(amp + 1, query.size()));
  }
  const auto bodyAt = raw.find("\r\n\r\n");
  if (bodyAt != std::string_view::npos) request.body = std::string(raw.substr(bodyAt + 4));
  return request;
}

struct Api {
  Api()
      : store(rankserver::OpenStore("sqlite:" + (folder.Path() / "ranking.db").string())),
        transferStore(
            rankserver::OpenTransferStore("sqlite:" + (folder.Path() / "ranking.db").string())),
        limiter(1'000'000),  // counted, but never reached within a run
        transfers(*transferStore),
        api(*store, limiter, rankserver::ServerSettings{}, &transfers) {}
  testsupport::TempDir folder{"solmea-fuzz", testsupport::TempDir::Place::InMemory};
  std::unique_ptr<rankserver::ScoreStore> store;
  std::unique_ptr<rankserver::TransferStore> transferStore;
  rankserver::RateLimiter limiter;
  rankserver::TransferApi transfers;
  rankserver::RankingApi api;
  std::string lastId = "0123456789abcdef0123456789abcdef";
  std::string lastCode = "2345-6789-ABCD";
};

void CheckAnswer(const rankserver::HttpAnswer& answer, Api& api) {
  const auto check = [&answer](bool condition) {
    if (condition) return;
    std::fprintf(stderr, "unexpected answer %d:\n%s\n", answer.status, answer.body.c_str());
    std::abort();
  };
  check(answer.status != 500 && answer.status != 503);
  const auto json = nlohmann::json::parse(answer.body, nullptr, false);
  check(json.is_object());
  if (answer.status >= 400) check(json.contains("error") && json["error"].is_string());
  if (answer.status == 201 && json.contains("objectId"))
    api.lastId = json.at("objectId").get<std::string>();
  if (answer.status == 201 && json.contains("code"))
    api.lastCode = json.at("code").get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Api api;
  std::string request(reinterpret_cast<const char*>(data), size);
  for (auto at = request.find("{id}"); at != std::string::npos; at = request.find("{id}", at))
    request.replace(at, 4, api.lastId);
  for (auto at = request.find("{code}"); at != std::string::npos; at = request.find("{code}", at))
    request.replace(at, 6, api.lastCode);
  CheckAnswer(api.api.Handle(Split(request)), api);
  return 0;
}
