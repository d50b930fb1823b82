#pragma once

#include <cstdint>

#include "platform/core/Random.h"

namespace testsupport {

// The enemy's dice in the order its turn draws them, written out from the
// design's tables so that a test predicts a turn without asking the rules.
struct EnemyDraws {
  float evasion;
  float threshold;
  std::int32_t damage;
  bool skill;
};

inline EnemyDraws DrawEnemyTurn(platform::Random& r, float agility, std::int32_t stage) {
  struct Row {
    float threshold;
    std::int32_t damageMax;
  };
  const Row rows[] = {{7, 3},       {50, 10},     {100, 30},    {250, 100},     {500, 500},
                      {1000, 1000}, {2000, 2000}, {5000, 5000}, {10000, 10000}, {50000, 100000}};
  EnemyDraws d{};
  d.evasion = r.Range(1.0f, agility);
  d.threshold = stage <= 10 ? rows[stage - 1].threshold : static_cast<float>(r.Range(1, 100001));
  d.damage = r.Range(1, (stage <= 10 ? rows[stage - 1].damageMax : 100000) + 1);
  d.skill = r.Range(1, 5) == 3;
  return d;
}

}  // namespace testsupport
