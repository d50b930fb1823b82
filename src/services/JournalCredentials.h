#pragma once

#include "platform/cloud/SaveCredentials.h"
#include "services/JournalRecorder.h"

namespace services {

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
  void Answered(const nlohmann::json& answer) override;

 private:
  JournalRecorder& journal_;
};

}  // namespace services
