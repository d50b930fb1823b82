#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// What a ranking server that verifies saves asks of them: the install's
// Authorization, its registration at the first save, and what goes with
// each save (docs/ranking-server.md, "Verified scores"). The game supplies
// it; the store carries it without knowing what it holds. Every call comes
// on the main thread.
class SaveCredentials {
 public:
  virtual ~SaveCredentials() = default;
  // The Authorization header, or none until the install has registered.
  virtual std::optional<std::string> Authorization() = 0;
  // The 201 answer to the registration (POST /v1/installs), as JSON.
  virtual void Registered(const nlohmann::json& answer) = 0;
  // The keys added to a save's body.
  virtual nlohmann::json SaveExtras() = 0;
  // A part of the journal to send on its own first (POST
  // /v1/installs/journal) while what a save would carry is too long for one
  // body; none once the rest goes with the save.
  virtual std::optional<nlohmann::json> LeadingPart() = 0;
  // The JSON of a save's answer, taken or refused (what the server replayed).
  virtual void Answered(const nlohmann::json& answer) = 0;
};

}  // namespace platform
