#include "services/JournalCredentials.h"

#include <sodium.h>

#include "rules/Journal.h"

namespace services {
namespace {

bool IsLowerHex(const nlohmann::json& value, std::size_t length) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  if (text.size() != length) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

nlohmann::json Part(std::uint64_t from, const std::string& bytes) {
  return {{"from", from}, {"events", rules::JournalText(bytes)}};
}

}  // namespace

std::optional<InstallIdentity> ReadIdentity(const nlohmann::json& answer) {
  // Only what the server promises: anything else is no identity.
  if (!answer.is_object() || !answer.contains("installId") || !answer.contains("installKey") ||
      !answer.contains("seedSecret") || !IsLowerHex(answer["installId"], 32) ||
      !IsLowerHex(answer["installKey"], 64) || !IsLowerHex(answer["seedSecret"], 64))
    return std::nullopt;
  InstallIdentity identity{answer["installId"], answer["installKey"], {}};
  const auto& secret = answer["seedSecret"].get_ref<const std::string&>();
  sodium_hex2bin(identity.seedSecret.data(), identity.seedSecret.size(), secret.data(),
                 secret.size(), nullptr, nullptr, nullptr);
  return identity;
}

std::optional<std::string> JournalCredentials::Authorization() {
  const auto& identity = journal_.Identity();
  if (!identity) return std::nullopt;
  return "Bearer " + identity->installId + "." + identity->installKey;
}

void JournalCredentials::Registered(const nlohmann::json& answer) {
  // Anything else leaves the install unregistered.
  if (auto identity = ReadIdentity(answer)) journal_.Register(std::move(*identity));
}

nlohmann::json JournalCredentials::SaveExtras() {
  return {{"journal", Part(journal_.UnacknowledgedFrom(), journal_.Unacknowledged())}};
}

std::optional<nlohmann::json> JournalCredentials::LeadingPart() {
  const std::string& bytes = journal_.Unacknowledged();
  if (bytes.size() <= MaxPartBytes) return std::nullopt;
  return Part(journal_.UnacknowledgedFrom(),
              bytes.substr(0, rules::JournalPartEnd(bytes, MaxPartBytes)));
}

void JournalCredentials::Answered(const nlohmann::json& answer) {
  const auto replayed = answer.find("replayed");
  if (replayed != answer.end() && replayed->is_number_unsigned())
    journal_.Acknowledge(replayed->get<std::uint64_t>());
}

}  // namespace services
