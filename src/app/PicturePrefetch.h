#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace app {

// Which pictures the window makes ahead of time: those of the scene the
// player is in and of the scenes and pages a tap there opens, so that their
// first showing need not wait. The budget decides how far down the list
// they go.
struct PrefetchPlan {
  // The scenes, first to last.
  std::vector<std::string> order;
  // Per scene, the objects whose pictures (their children's too) are made
  // only when shown: more than a tap from the title or the battle.
  std::map<std::string, std::set<std::string>> deferred;

  bool Defers(const std::string& scene, const std::string& object) const;
};

// What the save says of the player that decides what is near.
struct Progress {
  std::int32_t clearedStages = 0;
  bool tutorialDone = false;
};

// The plan for `scenes` (the game's scene names) at that progress: of the
// battle's enemies, only the one fought now and the one after it; its
// tutorial page only while the tutorial is to come; of the gallery, its
// first page and not the characters' own pages. Every scene, the title and
// the battle first.
PrefetchPlan PlanPrefetch(const std::vector<std::string>& scenes, const Progress& progress);
// The same for a player in `scene`: that scene, then those a tap there opens.
PrefetchPlan PlanPrefetchFrom(const std::string& scene, const std::vector<std::string>& scenes,
                              const Progress& progress);

}  // namespace app
