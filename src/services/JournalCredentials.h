#pragma once

#include "platform/cloud/SaveCredentials.h"
#include "services/JournalRecorder.h"

namespace services {

// An identity as the server gives it (a registration's answer, or the
// install a transfer code hands on); none for anything else.
std::optional<InstallIdentity> ReadIdentity(const nlohmann::json& answer);

// The journal's part of a save to a server that verifies them: the
// install's Authorization ("Bearer ID.KEY"), its registration kept in the
// journal's file, the journal not yet acknowledged with every save, and
// the acknowledgement ("replayed") that compacts it.
class JournalCredentials final : public platform::SaveCredentials {
 public:
  explicit JournalCredentials(JournalRecorder& journal) : journal_(journal) {}

  std::optional<std::string> Authorization() override;
  void Registered(const nlohmann::json& answer) override;
  nlohmann::json SaveExtras() override;
  std::optional<nlohmann::json> LeadingPart() override;
  void Answered(const nlohmann::json& answer) override;

  // The journal bytes a save carries at most: with a name, its base64 stays
  // well inside the score routes' smallest body (4 KiB); a longer journal
  // (many battles played offline) goes ahead in parts of this size.
  static constexpr std::size_t MaxPartBytes = 2048;

 private:
  JournalRecorder& journal_;
};

}  // namespace services
