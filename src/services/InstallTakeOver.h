#pragma once

#include <nlohmann/json.hpp>

namespace services {

// The install a verifying server handed on with a restored transfer code
// (its id, key and seed secret; null for none): the journal begins again
// under it with a launch of its own, and the session and the rules' stream
// start afresh as at a launch, as the server's replay of the new install
// does. The player's settings in the session (sound, music, language,
// name) stay.
void TakeOverInstall(const nlohmann::json& install);

}  // namespace services
