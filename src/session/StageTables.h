#pragma once

#include <cstdint>

namespace game {

// The rules that turn a stage and a battle's totals into numbers. Stages run
// 1..20; stage s shows character s, or s - 10 from stage 11 on.
inline constexpr std::int32_t StageCount = 20;

constexpr std::int32_t CharacterOfStage(std::int32_t stage) {
  return stage > 10 ? stage - 10 : stage;
}
constexpr bool IsStage(std::int32_t stage) { return stage >= 1 && stage <= StageCount; }
// The stage a battle is fought at once `cleared` stages are won: the next
// one, or the last stage again after it.
constexpr std::int32_t StageAfterCleared(std::int32_t cleared) {
  return cleared >= 0 && cleared <= 18 ? cleared + 1 : StageCount;
}

// The enemy keeps its strong picture while its hit points are at least this
// (half its starting hit points). Single precision on purpose: the battle
// compares floats.
constexpr float StrongPictureThreshold(std::int32_t stage) {
  constexpr float thresholds[StageCount] = {
      100.0f, 5000.0f, 25000.0f, 50000.0f, 500000.0f, 5e6f,    5e7f,  5e8f,    5e9f,  5e9f,
      1e10f,  1.5e10f, 2e10f,    2.5e10f,  3e10f,     3.5e10f, 4e10f, 4.5e10f, 5e10f, 5e11f};
  return thresholds[stage - 1];
}

// The enemy's hit points at the start of a battle; 0 outside the stages.
// Single precision on purpose: the battle's arithmetic is float, and these
// literals round to the stored values (30e9 is held as 30,000,001,024).
constexpr float StartingEnemyHP(std::int32_t stage) {
  constexpr float hitPoints[StageCount] = {200.0f, 1e4f,  5e4f,  1e5f,  1e6f,  1e7f,  1e8f,
                                           1e9f,   1e10f, 1e10f, 2e10f, 3e10f, 4e10f, 5e10f,
                                           6e10f,  7e10f, 8e10f, 9e10f, 1e11f, 1e12f};
  return IsStage(stage) ? hitPoints[stage - 1] : 0.0f;
}

// How the enemy strikes on its turn in stages 1..10: the evasion roll must
// reach the threshold, and the damage roll runs from 1 to the maximum. From
// stage 11 on the threshold is drawn every turn (1..RepeatThresholdMax) and
// the maximum stays at stage 10's.
struct EnemyStrike {
  float evasionThreshold;
  std::int32_t damageMax;
};
inline constexpr std::int32_t RepeatThresholdMax = 100000;
inline constexpr std::int32_t RepeatDamageMax = 100000;

constexpr EnemyStrike FirstRoundStrike(std::int32_t stage) {
  constexpr EnemyStrike strikes[10] = {
      {7.0f, 3},       {50.0f, 10},     {100.0f, 30},    {250.0f, 100},     {500.0f, 500},
      {1000.0f, 1000}, {2000.0f, 2000}, {5000.0f, 5000}, {10000.0f, 10000}, {50000.0f, 100000}};
  return strikes[stage - 1];
}

// Levels earned by the damage of a battle: the first row whose bound the
// total does not exceed.
constexpr std::int32_t DamageLevelTerm(float sumDamage) {
  struct Row {
    float atMost;
    std::int32_t term;
  };
  constexpr Row rows[] = {{1000.0f, 0},   {10000.0f, 1}, {50000.0f, 2}, {100000.0f, 3},
                          {500000.0f, 4}, {1e6f, 5},     {5e6f, 6},     {1e7f, 7},
                          {5e7f, 8},      {1e8f, 9},     {5e8f, 10},    {1e9f, 12},
                          {5e9f, 14},     {1e10f, 16},   {5e10f, 18}};
  for (const Row& row : rows)
    if (sumDamage <= row.atMost) return row.term;
  return 20;
}

// Levels earned by the length of a battle: more turns earn more.
constexpr std::int32_t TurnLevelTerm(std::int32_t turn) {
  struct Row {
    std::int32_t atMost;
    std::int32_t term;
  };
  constexpr Row rows[] = {{3, 1},  {5, 2},  {10, 3}, {15, 4}, {20, 5},
                          {25, 6}, {30, 7}, {50, 8}, {75, 9}};
  for (const Row& row : rows)
    if (turn <= row.atMost) return row.term;
  return 10;
}

// Enemies whose encounter has two lines; every other enemy has three.
constexpr bool HasTwoEncounterLines(std::int32_t stage) {
  switch (stage) {
    case 1:
    case 7:
    case 8:
    case 11:
    case 17:
    case 18: return true;
    default: return false;
  }
}

// The enemy with two closing lines; every other enemy has one.
constexpr bool HasTwoClosingLines(std::int32_t stage) { return stage == 5 || stage == 15; }

}  // namespace game
