#pragma once

#include <string>

#include "platform/cloud/CloudRules.h"
#include "platform/scene/ComponentRegistry.h"
#include "ranking/RankingBoards.h"

namespace game {
struct GameTexts;
}

namespace ranking {

// Registers the ranking's components under the names scene data uses. Each
// loader gets its own copy of the authored board list. homeOrigin is the
// origin of the build's own ranking store (empty: the device; RecordIdKey).
void RegisterRankingComponents(platform::ComponentRegistry& registry, const RankingBoards& boards,
                               const game::GameTexts& texts, const std::string& homeOrigin = {});

// The longest player name the store keeps, in code points; the name input of
// scene "Ranking" cuts at the same length.
inline constexpr std::int32_t MaxNameLength = 32;
inline constexpr double MaxScore = 999999999999999.0;

// What a store keeps for the game's boards: a name and a score per record,
// as our ranking server checks them.
platform::CloudRules StoreRules(const RankingBoards& boards);

}  // namespace ranking
