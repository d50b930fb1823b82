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
        if (!replayed) return std::nullopt;
        return progress->ToJson().dump();
      });
  if (!known) verdict = {Kind::Unknown, {}, 0};
  return verdict;
}

}  // namespace rankserver
