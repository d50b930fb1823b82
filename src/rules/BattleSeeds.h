#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/Random.h"
#include "platform/storage/ValueStore.h"
#include "session/SessionState.h"

namespace rules {

// The secret the ranking server gives an install when it registers: the
// seeds of its battles come from it, so the install can neither choose them
// nor play a battle again with another.
using SeedSecret = std::array<std::uint8_t, 32>;

// The seed of the install's battle number `battle` (1, 2, ...): the first
// 8 bytes (little-endian) of a 16-byte BLAKE2b keyed with the secret over
// the number's 8 bytes (little-endian).
std::uint64_t BattleSeed(const SeedSecret& secret, std::uint64_t battle);

// What both the game and a replay keep across battle-scene starts to know
// when a battle begins and which seed it draws from.
struct BattleCursor {
  // The page carried out at the last start since launch; 0 for none.
  std::int32_t lastPage = 0;
  // Battles begun since the install registered, each with its own seed.
  std::uint64_t seededBattles = 0;
  // Whether the battle under way began with a seed of the server's secret.
  bool seededBattle = false;
};

// Called first in every battle-scene start. A start that carries out the
// encounter (page 1) after any other page, or as the first since launch,
// begins a battle; with a secret (a registered install) that battle draws
// from its own seed from here on, else from the launch's stream as before.
// Returns whether this start began a battle.
bool BeginSceneStart(BattleCursor& cursor, const game::SessionState& s,
                     const platform::ValueStore& save, const std::optional<SeedSecret>& secret,
                     platform::Random& dice);

}  // namespace rules
