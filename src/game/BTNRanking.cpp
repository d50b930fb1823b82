// The battle-end page's way to the online ranking.
#include <stdexcept>

#include "game/BTN.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldBinder.h"
#include "ranking/RankingComponents.h"
#include "ranking/RankingLoader.h"
#include "rules/BattleEndRules.h"
#include "session/SessionState.h"

namespace game {

void BTN::DescribeRanking(platform::FieldBinder& b) {
  b.Handler("OnlineSend", [this] { OnlineSend(); });
}

void BTN::OnlineSend() {
  // The same score a server that verifies it reaches by replaying the battle.
  const double score = rules::BattleScore(Session().SumDamage);
  ranking::RankingLoader* loader = ranking::RankingLoader::Instance(GetEngine().Scenes());
  if (!loader) return;
  try {
    loader->SendScoreAndShowRanking(score, 0);
  } catch (const std::invalid_argument& error) {
    // A board of the wrong kind is an authoring error: report it and stay.
    platform::LogError(error.what());
  }
}

}  // namespace game
