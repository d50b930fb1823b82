#pragma once

#include <cstdint>

namespace rules {

// What a page of the battle did, for the screen to show: the rules decide
// it, the battle controller only draws it.
enum class Sound { None, Attack, Skill, Evaded, EnemyAttack, EnemySkill, Victory, Defeat };
// The heroine's face after the page; Unchanged leaves the one shown.
enum class Face { Unchanged, Calm, Hit };

// A blow of the page: who it landed on, how hard, whether it was critical.
struct Blow {
  enum class Target { None, Enemy, Heroine, Missed };
  Target target = Target::None;
  float damage = 0.0f;
  bool critical = false;
};

// The outcome of one of the turn's pages (3 to 8).
struct TurnOutcome {
  // The text key of the page's message (session/TextKeys.h).
  const char* messageKey = nullptr;
  Sound sound = Sound::None;
  Face face = Face::Unchanged;
  Blow blow;
  // The stamina cost of an action (StaminaCost), as the attack and an
  // evasion pay it and the skill pays it three times; 0 where none is paid.
  std::int32_t staminaCost = 0;
  // The enemy's turn: whether it was the enemy's skill.
  bool enemySkill = false;
};

}  // namespace rules
