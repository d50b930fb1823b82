#include "ranking/RankingComponents.h"

#include "ranking/RankingLoader.h"
#include "ranking/RankingNode.h"
#include "ranking/RankingSceneManager.h"

namespace ranking {

void RegisterRankingComponents(platform::ComponentRegistry& registry, const RankingBoards& boards,
                               const game::GameTexts& texts, const std::string& homeOrigin) {
  registry.Register("RankingLoader", [&boards] { return std::make_unique<RankingLoader>(boards); });
  registry.Register("RankingSceneManager", [&texts, homeOrigin] {
    return std::make_unique<RankingSceneManager>(texts, homeOrigin);
  });
  registry.Register<RankingNode>("RankingNode");
}

platform::CloudRules StoreRules(const RankingBoards& boards) {
  const std::vector<platform::CloudFieldRule> fields = {
      {RankingSceneManager::COLUMN_NAME, platform::CloudFieldRule::Kind::Text, MaxNameLength},
      {RankingSceneManager::COLUMN_SCORE, platform::CloudFieldRule::Kind::Number, 0, 0.0, MaxScore},
  };
  platform::CloudRules rules;
  rules.AddClass(RankingSceneManager::RANK_CLASS, fields);
  if (boards.items)
    for (const RankingInfo& board : *boards.items) rules.AddClass(board.ClassName, fields);
  return rules;
}

}  // namespace ranking
