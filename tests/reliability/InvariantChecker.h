#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "reliability/SoakPlayer.h"

namespace reliability {

// What the game promises after every tap, checked from the state before and
// after it: no hit points, stamina or enemy hit points below 0; the stage,
// the skill's cool-down, the turn count and the reward multiplier within
// their ranges and moving only as the pages move them; levels and points
// credited once per battle end, by exactly the battle's levels; status
// points only moving between the pool and the statistics; the cleared stage
// only rising by one, or staying at the last; and every battle end on disk
// before the next tap. Broken promises are kept as lines of text.
class InvariantChecker {
 public:
  // `onDisk` loads the save afresh from the data folder, to compare with the
  // game's own copy after the pages that flush.
  using DiskLoader = std::function<nlohmann::json()>;
  InvariantChecker(DiskLoader onDisk, std::function<nlohmann::json()> inMemory);

  void Check(const Move& move, const Snapshot& before, const Snapshot& after);

  std::int64_t Checks() const { return checks_; }
  std::int64_t Broken() const { return broken_; }
  // The first broken promises, each with where it happened.
  const std::vector<std::string>& Failures() const { return failures_; }

  std::int64_t BattlesEnded() const { return battleEnds_; }
  std::int64_t Won() const { return won_; }
  std::int64_t AdRewards() const { return adRewards_; }
  std::int64_t StatusResets() const { return resets_; }

 private:
  void Expect(bool held, const char* rule, const std::string& detail = {});
  void CheckRanges(const Snapshot& after);
  void CheckTurnAndCoolDown(const Move& move, const Snapshot& before, const Snapshot& after);
  void CheckProgress(const Move& move, const Snapshot& before, const Snapshot& after);
  void CheckBattleClosed(const Snapshot& after);

  DiskLoader onDisk_;
  std::function<nlohmann::json()> inMemory_;
  std::string where_;
  std::int64_t checks_ = 0;
  std::int64_t broken_ = 0;
  std::vector<std::string> failures_;

  bool encounterSeen_ = false;  // a battle has begun in this process
  std::int64_t battleEnds_ = 0;
  std::int64_t won_ = 0;
  std::int64_t adRewards_ = 0;
  std::int64_t resets_ = 0;
  // The battle in progress: its battle-end pages so far, the cleared stage
  // when it began and whether it was won.
  int endsThisBattle_ = 0;
  std::int32_t clearedAtStart_ = 0;
  bool wonThisBattle_ = false;
};

}  // namespace reliability
