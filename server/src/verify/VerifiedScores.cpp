#include "verify/VerifiedScores.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

namespace rankserver {
namespace {

std::optional<rules::SeedSecret> SecretOf(const std::string& hex) {
  rules::SeedSecret secret{};
  std::size_t length = 0;
  if (sodium_hex2bin(secret.data(), secret.size(), hex.data(), hex.size(), nullptr, &length,
                     nullptr) != 0 ||
      length != secret.size())
    return std::nullopt;
  return secret;
}

}  // namespace

VerifiedScores::VerifiedScores(InstallStore& installs, rules::ReplayLimits limits)
    : installs_(installs), limits_(limits) {}

NewInstall VerifiedScores::Register() {
  NewInstall install = MakeInstall();
  installs_.Add(install.installId, {KeyHash(install.installKey), install.seedSecret,
                                    rules::Progress{}.ToJson().dump()});
  return install;
}

VerifiedScores::Verdict VerifiedScores::Check(const InstallCredentials& credentials,
                                              const std::optional<JournalPart>& part,
                                              std::optional<double> score) {
  return Replay(credentials, part, score, nullptr);
}

VerifiedScores::Verdict VerifiedScores::Replay(const InstallCredentials& credentials,
                                               const std::optional<JournalPart>& part,
                                               std::optional<double> score,
                                               std::string* progressAfter) {
  using Kind = Verdict::Kind;
  Verdict verdict{Kind::Unknown, {}, 0};
  const bool known = installs_.Change(
      credentials.installId, [&](const InstallRecord& install) -> std::optional<std::string> {
        verdict = {Kind::Unknown, {}, 0};
        if (!KeyMatches(credentials.installKey, install.keyHash)) return std::nullopt;
        const auto secret = SecretOf(install.seedSecret);
        auto progress = rules::Progress::FromJson(
            nlohmann::json::parse(install.progress, nullptr, /*allow_exceptions=*/false));
        if (!secret || !progress) {
          verdict = {Kind::DoesNotReplay, "the install's progress cannot be read", 0};
          return std::nullopt;
        }
        verdict.replayed = progress->replayedBytes;
        bool replayed = false;
        if (part && !part->events.empty()) {
          if (part->from != progress->replayedBytes) {
            verdict.kind = Kind::OutOfStep;
            verdict.problem = "the journal part does not start where the replay stands";
            return std::nullopt;
          }
          const rules::ReplayResult result =
              rules::Replay(*progress, part->events, *secret, limits_);
          if (!result.replayed) {
            verdict.kind = Kind::DoesNotReplay;
            verdict.problem = "the journal does not replay: " + result.problem;
            return std::nullopt;
          }
          verdict.replayed = progress->replayedBytes;
          replayed = true;
        }
        verdict.kind = !score || progress->Reached(*score) ? Kind::Accepted : Kind::NotReached;
        if (verdict.kind == Kind::NotReached)
          verdict.problem = "the score is not the total of a battle replayed for this install";
        if (progressAfter) *progressAfter = progress->ToJson().dump();
        if (!replayed) return std::nullopt;
        return progress->ToJson().dump();
      });
  if (!known) verdict = {Kind::Unknown, {}, 0};
  return verdict;
}

VerifiedScores::Carried VerifiedScores::Carry(const InstallCredentials& credentials,
                                              const std::optional<JournalPart>& part) {
  Carried carried;
  std::string progress;
  carried.verdict = Replay(credentials, part, std::nullopt, &progress);
  if (carried.verdict.kind != Verdict::Kind::Accepted) return carried;
  carried.carried = nlohmann::json{{"progress", nlohmann::json::parse(progress)},
                                   {"records", installs_.RecordsOf(credentials.installId)}}
                        .dump();
  return carried;
}

std::optional<NewInstall> VerifiedScores::TakeOver(const std::string& carried) {
  const auto document = nlohmann::json::parse(carried, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object() || !document.contains("progress") || !document.contains("records") ||
      !document["records"].is_array())
    return std::nullopt;
  const auto progress = rules::Progress::FromJson(document["progress"]);
  if (!progress) return std::nullopt;
  NewInstall install = MakeInstall();
  installs_.Add(install.installId, {KeyHash(install.installKey), install.seedSecret,
                                    progress->HandedOver().ToJson().dump()});
  for (const auto& record : document["records"])
    if (record.is_string()) installs_.Own(record.get<std::string>(), install.installId);
  return install;
}

bool VerifiedScores::MayWrite(const std::string& installId, const std::string& objectId) {
  const auto owner = installs_.OwnerOf(objectId);
  return !owner || *owner == installId;
}

void VerifiedScores::Own(const std::string& installId, const std::string& objectId) {
  installs_.Own(objectId, installId);
}

}  // namespace rankserver
