// The battle's page machine: which page each handler leads to from each
// state, and whether it reloads the battle scene.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/GameHarness.h"

namespace {

struct Transition {
  const char* what;
  const char* handler;
  std::int32_t page;
  std::int32_t cleared = 0;  // "ClearInt": the stage fought is the next one
  std::int32_t page1Line = 1;
  std::int32_t hp = 10;
  std::int32_t stm = 10;
  float tekiHP = 100.0f;
  bool stmGone = false;
  std::int32_t skillCool = 0;
  std::int32_t page10Line = 1;
  std::optional<std::int32_t> stage;  // set directly, for the defeated-enemy page
  // Expected:
  std::int32_t toPage = 0;
  bool reloads = true;
  std::optional<std::int32_t> toPage1Line;
  std::optional<bool> toStmGone;
  std::optional<std::int32_t> toSkillCool;
  std::optional<std::int32_t> toPage10Line;
  std::optional<std::int32_t> toStage;
};

void PrintTo(const Transition& t, std::ostream* os) { *os << t.what; }

class PageMachineTest : public ::testing::TestWithParam<Transition> {};

TEST_P(PageMachineTest, LeadsToItsPage) {
  const Transition& t = GetParam();
  testsupport::GameHarness game;
  game.Save().WriteInt("ClearInt", t.cleared);
  game.EnterBattle();

  game::SessionState& s = game.State();
  s.PageInt = t.page;
  s.Page1TxtInt = t.page1Line;
  s.HP = t.hp;
  s.STM = t.stm;
  s.TekiHP = t.tekiHP;
  s.StmGoF = t.stmGone;
  s.SkillCoolInt = t.skillCool;
  s.Page10TxtInt = t.page10Line;
  if (t.stage) s.TekiInt = *t.stage;
  // A reload rebuilds the scene from data, which shows the background again.
  game.Object("Background").SetActive(false);

  game.Press(t.handler);

  EXPECT_EQ(s.PageInt, t.toPage);
  EXPECT_EQ(game.Object("Background").ActiveSelf(), t.reloads);
  if (t.toPage1Line) {
    EXPECT_EQ(s.Page1TxtInt, *t.toPage1Line);
  }
  if (t.toStmGone) {
    EXPECT_EQ(s.StmGoF, *t.toStmGone);
  }
  if (t.toSkillCool) {
    EXPECT_EQ(s.SkillCoolInt, *t.toSkillCool);
  }
  if (t.toPage10Line) {
    EXPECT_EQ(s.Page10TxtInt, *t.toPage10Line);
  }
  if (t.toStage) {
    EXPECT_EQ(s.TekiInt, *t.toStage);
  }
}

Transition T(const char* what, const char* handler, std::int32_t page, std::int32_t toPage) {
  Transition t;
  t.what = what;
  t.handler = handler;
  t.page = page;
  t.toPage = toPage;
  return t;
}
template <class F>
Transition With(Transition t, F change) {
  change(t);
  return t;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageMachineTest,
    ::testing::Values(
        // Encounter lines: two for stages 1, 7, 8, 11, 17, 18; three for the others.
        With(T("two_line_enemy_first_line", "Page1Go", 1, 1), [](auto& t) { t.toPage1Line = 2; }),
        With(T("two_line_enemy_last_line", "Page1Go", 1, 2),
             [](auto& t) {
               t.page1Line = 2;
               t.toPage1Line = 0;
             }),
        With(T("stage_8_has_two_lines", "Page1Go", 1, 2),
             [](auto& t) {
               t.cleared = 7;
               t.page1Line = 2;
             }),
        With(T("three_line_enemy_second_line", "Page1Go", 1, 1),
             [](auto& t) {
               t.cleared = 1;
               t.page1Line = 2;
               t.toPage1Line = 3;
             }),
        With(T("three_line_enemy_last_line", "Page1Go", 1, 2),
             [](auto& t) {
               t.cleared = 1;
               t.page1Line = 3;
               t.toPage1Line = 0;
             }),
        With(T("line_out_of_range_reloads_unchanged", "Page1Go", 1, 1),
             [](auto& t) {
               t.cleared = 1;
               t.page1Line = 5;
               t.toPage1Line = 5;
             }),
        // Commands.
        T("attack", "TujoATK", 2, 3),
        With(T("skill_ready", "SkillGo", 2, 4), [](auto& t) { t.toSkillCool = 4; }),
        With(T("skill_cooling_does_nothing", "SkillGo", 2, 2),
             [](auto& t) {
               t.skillCool = 2;
               t.reloads = false;
               t.toSkillCool = 2;
             }),
        T("evade", "KaihiGo", 2, 5), T("defend", "BogyoGo", 2, 6),
        With(T("attack_without_stamina", "TujoATK", 2, 7),
             [](auto& t) {
               t.stm = 0;
               t.toStmGone = true;
             }),
        With(T("evade_without_stamina_even_if_already_shown", "KaihiGo", 2, 7),
             [](auto& t) {
               t.stm = 0;
               t.stmGone = true;
             }),
        With(T("skill_without_stamina_still_cools_down", "SkillGo", 2, 7),
             [](auto& t) {
               t.stm = 0;
               t.toSkillCool = 4;
             }),
        // Continue after an action.
        T("action_then_enemy_turn", "Page1Go", 3, 8),
        With(T("enemy_beaten_even_without_stamina", "Page1Go", 3, 9),
             [](auto& t) {
               t.tekiHP = 0.0f;
               t.stm = 0;
             }),
        With(T("heroine_beaten", "Page1Go", 5, 9), [](auto& t) { t.hp = 0; }),
        With(T("first_time_out_of_stamina", "Page1Go", 4, 7),
             [](auto& t) {
               t.stm = 0;
               t.toStmGone = true;
             }),
        With(T("out_of_stamina_again", "Page1Go", 6, 8),
             [](auto& t) {
               t.stm = 0;
               t.stmGone = true;
             }),
        With(T("encounter_out_of_stamina", "Page1Go", 1, 7), [](auto& t) { t.stm = 0; }),
        T("enemy_turn_then_command", "Page1Go", 8, 2),
        With(T("enemy_turn_beats_heroine", "Page1Go", 8, 9), [](auto& t) { t.hp = 0; }),
        // Battle end and the defeated enemy.
        T("won_battle", "Page1Go", 9, 10),
        With(T("lost_battle", "Page1Go", 9, 1),
             [](auto& t) {
               t.hp = 0;
               t.tekiHP = 50.0f;
             }),
        With(T("second_closing_line", "Page1Go", 10, 10),
             [](auto& t) {
               t.stage = 5;
               t.toPage10Line = 2;
             }),
        With(T("after_second_closing_line", "Page1Go", 10, 1),
             [](auto& t) {
               t.stage = 15;
               t.page10Line = 2;
             }),
        With(T("one_closing_line", "Page1Go", 10, 1), [](auto& t) { t.stage = 3; }),
        // Standing pages and navigation.
        T("status_page_continue", "Page1Go", 11, 8), T("unknown_page_continue", "Page1Go", 0, 8),
        T("option_from_any_page", "OptionGo", 3, 10), T("status_page", "StatusGo", 2, 11),
        T("back_to_command", "Modoru", 11, 2),
        With(T("back_after_defeat", "Modoru", 9, 1),
             [](auto& t) {
               t.hp = 0;
               t.cleared = 3;
               t.toStage = 4;
             }),
        With(T("stamina_left_is_no_stamina_page", "StaminaZero", 2, 2),
             [](auto& t) { t.reloads = false; })),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TutorialGate, HoldsEveryPageUntilStartTu) {
  testsupport::GameHarness game;
  game.ReloadBattle();
  EXPECT_FALSE(game.Shown("PageObj00"));
  EXPECT_TRUE(game.Shown("PageObj05"));
  EXPECT_EQ(game.State().PageInt, 1);

  game.Press("StartTu");
  EXPECT_TRUE(game.Save().ReadFlag("StartTuF", false));
  EXPECT_TRUE(game.Shown("PageObj00"));
  EXPECT_FALSE(game.Shown("PageObj05"));

  // Finished once, the tutorial button does nothing more.
  game.Object("Background").SetActive(false);
  game.Press("StartTu");
  EXPECT_FALSE(game.Object("Background").ActiveSelf());
}

TEST(TitleScreen, LeadsToTheBattleAfterItsTimers) {
  testsupport::GameHarness game;
  auto scenes = [&] { return game.App().Engine().Scenes().LoadedScenes(); };
  ASSERT_EQ(scenes().front()->Name(), "AdMob");
  for (int frame = 0; frame < 175; ++frame) game.Frame();  // just under 3 s
  EXPECT_FALSE(game.Shown("Fade"));
  EXPECT_EQ(scenes().front()->Name(), "AdMob");
  for (int frame = 0; frame < 12; ++frame) game.Frame();  // past 3.1 s
  EXPECT_EQ(scenes().front()->Name(), "Main");
}

}  // namespace
