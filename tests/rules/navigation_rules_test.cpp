// The buttons that change nothing at all: the rules tell the screen not to
// reload (the page machine of every other button is tests/game/page_machine_test.cpp).
#include "rules/NavigationRules.h"

#include <gtest/gtest.h>

namespace {

TEST(NavigationRules, ButtonsThatDoNothingAskForNoReload) {
  game::SessionState s;
  s.PageInt = 2;
  s.STM = 5;
  s.SkillCoolInt = 2;
  EXPECT_FALSE(rules::Choose(s, rules::Command::Skill)) << "the skill is cooling down";
  EXPECT_EQ(s.PageInt, 2);
  EXPECT_EQ(s.SkillCoolInt, 2);
  EXPECT_FALSE(rules::Choose(s, rules::Command::NoStamina)) << "there is stamina left";
  EXPECT_EQ(s.PageInt, 2);
  EXPECT_FALSE(s.StmGoF);
}

TEST(NavigationRules, ACommandWithoutStaminaLeadsToTheNoStaminaPage) {
  for (const rules::Command command : {rules::Command::Attack, rules::Command::Skill,
                                       rules::Command::Evade, rules::Command::Defend}) {
    game::SessionState s;
    s.PageInt = 2;
    s.STM = 0;
    EXPECT_TRUE(rules::Choose(s, command));
    EXPECT_EQ(s.PageInt, 7);
    EXPECT_TRUE(s.StmGoF);
    // The skill's cool-down starts all the same.
    EXPECT_EQ(s.SkillCoolInt, command == rules::Command::Skill ? 4 : 0);
  }
}

}  // namespace
