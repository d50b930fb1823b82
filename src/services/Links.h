#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "services/BuildConfig.h"

namespace platform {
class Engine;
}

namespace services {

// The link buttons: each handler opens one fixed address of this build. One
// table serves both the handlers and the opener's list of what may be
// opened, so the two cannot drift apart.
struct Link {
  std::string_view handler;
  std::string_view address;
};

inline constexpr std::array<Link, 11> Links = {{
    {"VompelURL", config::VompelURL},
    {"KestrineURL", config::KestrineURL},
    {"DralmiURL", config::DralmiURL},
    {"FosskURL", config::FosskURL},
    {"MiruneTapURL", config::MiruneTapURL},
    {"MiruneTapGirlURL", config::MiruneTapGirlURL},
    {"ReviewURL", config::ReviewURL},
    {"ZELVOGameURL", config::ZELVOGameURL},
    {"ZELVOURL", config::ZELVOURL},
    {"MyTwitterURL", config::MyTwitterURL},
    {"PraivasyURL", config::PraivasyURL},
}};

// The address that the handler opens; empty for a handler not in the table.
std::string_view LinkAddress(std::string_view handler);

// Every address of the table, for the link opener's list.
std::vector<std::string> LinkAddresses();

// Opens the address with the platform's opener (the store app or the
// browser); nothing else changes.
void OpenLink(platform::Engine& engine, std::string_view address);

}  // namespace services
