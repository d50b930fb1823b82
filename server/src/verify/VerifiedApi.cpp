#include "verify/VerifiedApi.h"

#include <nlohmann/json.hpp>

namespace rankserver {
namespace {

using nlohmann::json;
using Kind = VerifiedScores::Verdict::Kind;

HttpAnswer Reply(int status, const json& body) {
  HttpAnswer answer;
  answer.status = status;
  answer.body = body.dump();
  return answer;
}

HttpAnswer Refuse(int status, const std::string& message) {
  return Reply(status, json{{"error", message}});
}

HttpAnswer Unauthorized() {
  auto answer = Refuse(401, "an install's Authorization is required (Bearer ID.KEY)");
  answer.headers.emplace_back("WWW-Authenticate", "Bearer");
  return answer;
}

}  // namespace

bool VerifiedApi::OwnsPath(const std::string& path) {
  return path == "/v1/installs" || path == "/v1/installs/journal";
}

HttpAnswer VerifiedApi::Installs(const HttpRequest& request) {
  if (request.method != "POST") return Refuse(404, "not found");
  if (!request.query.empty()) return Refuse(400, "unknown query parameter");
  if (request.path == "/v1/installs") {
    // The key and the secret go to the new install alone, never to the log.
    const NewInstall install = scores_.Register();
    return Reply(201, json{{"installId", install.installId},
                           {"installKey", install.installKey},
                           {"seedSecret", install.seedSecret}});
  }
  const auto credentials = ParseAuthorization(request.authorization);
  if (!credentials) return Unauthorized();
  auto part = ParseJournalPart(request.body);
  if (!part.part) return Refuse(400, part.error);
  const auto verdict = scores_.Check(*credentials, part.part, std::nullopt);
  if (verdict.kind != Kind::Accepted) return Refusal(verdict);
  return Reply(200, json{{"replayed", verdict.replayed}});
}

HttpAnswer VerifiedApi::Score(const HttpRequest& request, const std::string& recordId,
                              const Save& save) {
  const auto credentials = ParseAuthorization(request.authorization);
  if (!credentials) return Unauthorized();
  auto parsed = ParseVerifiedSave(request.body, maxNameLength_);
  if (!parsed.save) return Refuse(400, parsed.error);
  const auto verdict = scores_.Check(*credentials, parsed.save->journal, parsed.save->score.score);
  if (verdict.kind != Kind::Accepted) return Refusal(verdict);
  // Another install's record (one handed on with a transfer code) is not
  // there for this one: as with a record gone, the game makes a new one.
  if (!recordId.empty() && !scores_.MayWrite(credentials->installId, recordId))
    return Reply(404, json{{"error", "unknown object"}, {"replayed", verdict.replayed}});
  HttpAnswer answer = save(parsed.save->score.name, parsed.save->score.score);
  if (answer.status < 300) {
    json body = json::parse(answer.body, nullptr, /*allow_exceptions=*/false);
    if (body.is_object()) {
      if (body.contains("objectId") && body["objectId"].is_string())
        scores_.Own(credentials->installId, body["objectId"].get<std::string>());
      body["replayed"] = verdict.replayed;
      answer.body = body.dump();
    }
  }
  return answer;
}

VerifiedApi::Carried VerifiedApi::Carry(const HttpRequest& request, const json* journal) {
  const auto credentials = ParseAuthorization(request.authorization);
  if (!credentials) return {Unauthorized(), {}};
  std::optional<JournalPart> part;
  if (journal && !journal->is_null()) {
    auto parsed = ParseJournalPart(journal->dump());
    if (!parsed.part) return {Refuse(400, parsed.error), {}};
    part = std::move(parsed.part);
  }
  auto carried = scores_.Carry(*credentials, part);
  if (carried.verdict.kind != Kind::Accepted) return {Refusal(carried.verdict), {}};
  return {std::nullopt, std::move(carried.carried), carried.verdict.replayed};
}

std::optional<json> VerifiedApi::TakeOver(const std::string& carried) {
  const auto install = scores_.TakeOver(carried);
  if (!install) return std::nullopt;
  // As a registration's answer: the key and the secret go to this install alone.
  return json{{"installId", install->installId},
              {"installKey", install->installKey},
              {"seedSecret", install->seedSecret}};
}

HttpAnswer VerifiedApi::Refusal(const VerifiedScores::Verdict& verdict) {
  switch (verdict.kind) {
    case Kind::Unknown:
      unknownLog_.Log("warning", "verified scores: refused a request of an unknown install or key");
      return Unauthorized();
    case Kind::OutOfStep:
      return Reply(409, json{{"error", verdict.problem}, {"replayed", verdict.replayed}});
    case Kind::DoesNotReplay:
      notReplayedLog_.Log("warning",
                          "verified scores: refused a journal (" + verdict.problem + ")");
      return Reply(422, json{{"error", verdict.problem}, {"replayed", verdict.replayed}});
    case Kind::NotReached:
    case Kind::Accepted: break;
  }
  notReachedLog_.Log("warning", "verified scores: refused a score no replayed battle made");
  return Reply(422, json{{"error", verdict.problem}, {"replayed", verdict.replayed}});
}

}  // namespace rankserver
