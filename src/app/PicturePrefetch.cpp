#include "app/PicturePrefetch.h"

#include <algorithm>

#include "game/Main.h"
#include "game/StageTables.h"

namespace app {

bool PrefetchPlan::Defers(const std::string& scene, const std::string& object) const {
  const auto it = deferred.find(scene);
  return it != deferred.end() && it->second.contains(object);
}

PrefetchPlan PlanPrefetch(const std::vector<std::string>& scenes, std::int32_t clearedStages) {
  PrefetchPlan plan;
  plan.order = {"AdMob", "Main", "Ranking", "Gallary"};
  for (const std::string& name : scenes)
    if (std::find(plan.order.begin(), plan.order.end(), name) == plan.order.end())
      plan.order.push_back(name);
  std::erase_if(plan.order, [&](const std::string& name) {
    return std::find(scenes.begin(), scenes.end(), name) == scenes.end();
  });

  // A battle's win leads to the next stage's enemy; any other is battles away.
  const std::int32_t stage = game::StageAfterCleared(clearedStages);
  const std::int32_t now = game::CharacterOfStage(stage);
  const std::int32_t next = game::CharacterOfStage(std::min(stage + 1, game::StageCount));
  std::set<std::string>& battle = plan.deferred["Main"];
  for (int c = 1; c <= game::Main::CharacterCount; ++c) {
    if (c == now || c == next) continue;
    for (int v = 1; v <= 3; ++v) battle.insert(game::Main::EnemyBodyName(c, v));
    for (int v = 1; v <= 2; ++v) battle.insert(game::Main::EnemyFaceName(c, v));
  }
  // A character's page opens from the gallery's first page, two taps from the battle.
  plan.deferred["Gallary"] = {"KyaraMode"};
  return plan;
}

}  // namespace app
