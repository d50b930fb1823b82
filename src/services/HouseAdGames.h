#pragma once

#include <array>
#include <string_view>

#include "session/TextKeys.h"

namespace services {

// The maker's games that the house ads advertise: the link handler that
// opens the game's address, the banner's picture, and the texts of the
// game's name and line of copy.
struct HouseAdGame {
  std::string_view link;
  std::string_view banner;
  std::string_view nameKey;
  std::string_view copyKey;
};

inline constexpr std::array<HouseAdGame, 6> HouseAdGames = {{
    {"VompelURL", "ui/banner_vompel.svg", game::TextKeys::HouseAdVompelName,
     game::TextKeys::HouseAdVompelCopy},
    {"KestrineURL", "ui/banner_kestrine.svg", game::TextKeys::HouseAdKestrineName,
     game::TextKeys::HouseAdKestrineCopy},
    {"DralmiURL", "ui/banner_dralmi.svg", game::TextKeys::HouseAdDralmiName,
     game::TextKeys::HouseAdDralmiCopy},
    {"FosskURL", "ui/banner_fossk.svg", game::TextKeys::HouseAdFosskName,
     game::TextKeys::HouseAdFosskCopy},
    {"MiruneTapURL", "ui/banner_mirunetap.svg", game::TextKeys::HouseAdMiruneTapName,
     game::TextKeys::HouseAdMiruneTapCopy},
    {"MiruneTapGirlURL", "ui/banner_mirunetapgirl.svg", game::TextKeys::HouseAdMiruneTapGirlName,
     game::TextKeys::HouseAdMiruneTapGirlCopy},
}};

// The game whose link handler that is, or none.
inline const HouseAdGame* FindHouseAdGame(std::string_view link) {
  for (const HouseAdGame& game : HouseAdGames)
    if (game.link == link) return &game;
  return nullptr;
}

}  // namespace services
