#include "app/PicturePrefetch.h"

#include <algorithm>
#include <functional>

#include "game/Main.h"
#include "session/StageTables.h"

namespace app {

bool PrefetchPlan::Defers(const std::string& scene, const std::string& object) const {
  const auto it = deferred.find(scene);
  return it != deferred.end() && it->second.contains(object);
}

namespace {

// The scenes a tap opens from each scene, or that open over it by themselves
// (the battle's interstitial and review request), nearest first. From any
// other scene the player goes back to the battle.
const std::map<std::string, std::vector<std::string>, std::less<>> NextScenes = {
    {"AdMob", {"Main"}},
    {"Main", {"Ranking", "Gallary", "HouseAd", "ReviewDialog"}},
};

// A battle's win leads to the next stage's enemy; any other is battles away.
// The tutorial's page shows only before the tutorial is done. A character's
// page opens from the gallery's first page, two taps from the battle.
std::map<std::string, std::set<std::string>> Deferred(const Progress& progress) {
  std::map<std::string, std::set<std::string>> deferred;
  const std::int32_t stage = game::StageAfterCleared(progress.clearedStages);
  const std::int32_t now = game::CharacterOfStage(stage);
  const std::int32_t next = game::CharacterOfStage(std::min(stage + 1, game::StageCount));
  std::set<std::string>& battle = deferred["Main"];
  for (int c = 1; c <= game::Main::CharacterCount; ++c) {
    if (c == now || c == next) continue;
    for (int v = 1; v <= 3; ++v) battle.insert(game::Main::EnemyBodyName(c, v));
    for (int v = 1; v <= 2; ++v) battle.insert(game::Main::EnemyFaceName(c, v));
  }
  if (progress.tutorialDone) battle.insert("PageObj05");
  deferred["Gallary"] = {"KyaraMode"};
  return deferred;
}

// `wanted` in its order, without repeats, of the scenes there are.
std::vector<std::string> OfTheScenes(const std::vector<std::string>& wanted,
                                     const std::vector<std::string>& scenes) {
  std::vector<std::string> order;
  for (const std::string& name : wanted)
    if (std::find(scenes.begin(), scenes.end(), name) != scenes.end() &&
        std::find(order.begin(), order.end(), name) == order.end())
      order.push_back(name);
  return order;
}

}  // namespace

PrefetchPlan PlanPrefetch(const std::vector<std::string>& scenes, const Progress& progress) {
  std::vector<std::string> wanted = {"AdMob", "Main", "Ranking", "Gallary"};
  wanted.insert(wanted.end(), scenes.begin(), scenes.end());
  return {OfTheScenes(wanted, scenes), Deferred(progress)};
}

PrefetchPlan PlanPrefetchFrom(const std::string& scene, const std::vector<std::string>& scenes,
                              const Progress& progress) {
  std::vector<std::string> wanted = {scene};
  const auto next = NextScenes.find(scene);
  if (next != NextScenes.end())
    wanted.insert(wanted.end(), next->second.begin(), next->second.end());
  else
    wanted.push_back("Main");
  return {OfTheScenes(wanted, scenes), Deferred(progress)};
}

}  // namespace app
