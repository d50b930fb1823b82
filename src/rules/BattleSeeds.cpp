#include "rules/BattleSeeds.h"

#include <sodium.h>

#include "session/SaveKeys.h"

namespace rules {

std::uint64_t BattleSeed(const SeedSecret& secret, std::uint64_t battle) {
  std::array<std::uint8_t, 8> number{};
  for (std::size_t i = 0; i < number.size(); ++i)
    number[i] = static_cast<std::uint8_t>(battle >> (8 * i));
  // BLAKE2b makes 16 bytes at the least; the seed is the first 8.
  std::array<std::uint8_t, crypto_generichash_BYTES_MIN> digest{};
  crypto_generichash(digest.data(), digest.size(), number.data(), number.size(), secret.data(),
                     secret.size());
  std::uint64_t seed = 0;
  for (std::size_t i = 0; i < 8; ++i) seed |= static_cast<std::uint64_t>(digest[i]) << (8 * i);
  return seed;
}

bool BeginSceneStart(BattleCursor& cursor, const game::SessionState& s,
                     const platform::ValueStore& save, const std::optional<SeedSecret>& secret,
                     platform::Random& dice) {
  // Until the tutorial is finished no page is carried out.
  if (!Read(save, game::SaveKeys::StartTuF)) return false;
  const bool begins = s.PageInt == 1 && cursor.lastPage != 1;
  cursor.lastPage = s.PageInt;
  if (!begins) return false;
  cursor.seededBattle = secret.has_value();
  if (secret) dice.Seed(BattleSeed(*secret, ++cursor.seededBattles));
  return true;
}

}  // namespace rules
