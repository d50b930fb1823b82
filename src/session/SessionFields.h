#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/SessionState.h"

namespace game {

// The fields of SessionState by name, for the scripted driver's `set` and
// `dump` and for tests. Keeps the names in one place, in declaration order.
struct SessionField {
  std::string_view name;
  std::variant<std::int32_t*, float*, bool*, std::optional<std::string>*> target;
};

std::vector<SessionField> SessionFields(SessionState& state);

// Every number of the session (all fields but the enemy's name, a text of
// the screen's language), by name: to compare, and as the server keeps it.
nlohmann::json SessionNumbers(SessionState state);

}  // namespace game
