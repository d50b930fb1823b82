/*
 * Checks after every move of a played game that the session and the save changed exactly as the
 * rules allow. Check takes the snapshots from before and after a move, works out from the earlier
 * one what the later one should hold, and records each difference without stopping the run.
 * Counters and flags kept between calls tie a battle's end to the encounter that follows it, so
 * moves must be passed in the order they were played, with none left out.
 */
#include "reliability/InvariantChecker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reliability {
namespace {

// Limits the stored texts only; broken_ goes on counting past it.
constexpr std::size_t MaxFailuresKept = 40;
constexpr std::int32_t LastStage = 20;

// The stage fought after `cleared`, as the battle scene derives it.
std::int32_t StageAfter(std::int32_t cleared) {
  // Cleared 0 leads to stage 1 and 18 to 19; from 19 on the last stage, 20, is fought again and
  // again. A negative value also gives 20.
  return cleared >= 0 && cleared <= LastStage - 2 ? cleared + 1 : LastStage;
}

// Clamps a sum to the int32 range instead of letting it wrap: 2147483640 plus 30 gives 2147483647.
// Callers must widen to 64 bits before they add, or the overflow happens before it gets here.
std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The expected value goes first; swapped arguments would compile and mislead whoever reads the
// failure.
std::string Pair(std::int64_t wanted, std::int64_t got) {
  return "wanted " + std::to_string(wanted) + ", got " + std::to_string(got);
}

// The page whose start a tap led to, or 0 when the battle scene did not
// start. An ad that the page brought up may already cover it.
std::int32_t PageRun(const Move& move, const Snapshot& after) {
  return move.battleStarted ? after.session.PageInt : 0;
}

}  // namespace

// Both sources are kept as functions and called at the moment of comparison, so the check sees the
// save as it is then.
InvariantChecker::InvariantChecker(DiskLoader onDisk, std::function<nlohmann::json()> inMemory)
    : onDisk_(std::move(onDisk)), inMemory_(std::move(inMemory)) {}

// Counts every check, and for a broken one stores the text with where_ in front. Check must
// therefore set where_ before it calls the others.
void InvariantChecker::Expect(bool held, const char* rule, const std::string& detail) {
  ++checks_;
  if (held) return;
  ++broken_;
  if (failures_.size() < MaxFailuresKept)
    failures_.push_back(where_ + ": " + rule + (detail.empty() ? "" : " (" + detail + ")"));
}

void InvariantChecker::Check(const Move& move, const Snapshot& before, const Snapshot& after) {
  const game::SessionState& s = after.session;
  // The battle number stays the same from a battle's start until the next encounter closes it.
  // Before the first end it is 0 + 1; after that end battleEnds_ is 1 and nothing is added, so it
  // is still 1.
  where_ = "battle " + std::to_string(battleEnds_ + (endsThisBattle_ == 0 ? 1 : 0)) + ", stage " +
           std::to_string(s.TekiInt) + ", page " + std::to_string(before.session.PageInt) + " -> " +
           std::to_string(s.PageInt) + " by " +
           (move.button.empty() ? std::string("the title") : move.button);
  CheckRanges(after);
  CheckTurnAndCoolDown(move, before, after);
  CheckProgress(move, before, after);
  // Runs after CheckProgress, which records the battle ends that this step closes. encounterSeen_
  // is set last, because CheckBattleClosed must still see it false on the first encounter to take
  // its starting stage.
  if (PageRun(move, after) == 1) {
    CheckBattleClosed(after);
    encounterSeen_ = true;
  }
}

void InvariantChecker::CheckRanges(const Snapshot& after) {
  const game::SessionState& s = after.session;
  Expect(s.HP >= 0, "hit points not below 0", std::to_string(s.HP));
  Expect(s.STM >= 0, "stamina not below 0", std::to_string(s.STM));
  Expect(s.TekiHP >= 0.0f && !std::isnan(s.TekiHP), "enemy hit points not below 0",
         std::to_string(s.TekiHP));
  Expect(s.HP <= after.hp, "hit points not above the HP statistic", Pair(after.hp, s.HP));
  Expect(s.STM <= after.stm, "stamina not above the STM statistic", Pair(after.stm, s.STM));
  Expect(s.TekiInt >= 1 && s.TekiInt <= LastStage, "stage from 1 to 20", std::to_string(s.TekiInt));
  Expect(s.SkillCoolInt >= 0 && s.SkillCoolInt <= 4, "cool-down from 0 to 4",
         std::to_string(s.SkillCoolInt));
  Expect(s.Turn >= 0, "turns not below 0", std::to_string(s.Turn));
  Expect(s.PageInt >= 1 && s.PageInt <= 11, "page from 1 to 11", std::to_string(s.PageInt));
  // Before the first encounter the multiplier may still be 0; from then on, 0 is a failure too.
  if (encounterSeen_ || s.AdsRansu != 0)
    Expect(s.AdsRansu >= 2 && s.AdsRansu <= 5, "reward multiplier from 2 to 5",
           std::to_string(s.AdsRansu));
  // Page 10 is left out because the cleared stage can rise there while the session still holds the
  // stage just fought.
  if (s.PageInt != 10)
    Expect(s.TekiInt == StageAfter(after.clearInt), "the stage follows the cleared stage",
           Pair(StageAfter(after.clearInt), s.TekiInt));
  // The session's copies of saved statistics are the saved values.
  Expect(s.Lv == after.lv && s.StatusInt == after.statusInt && s.STR == after.str &&
             s.AGI == after.agi && s.LUC == after.luc && s.StatusTimes == after.statusTimes &&
             s.StReset == after.stReset,
         "the session's statistics match the save");
}

void InvariantChecker::CheckTurnAndCoolDown(const Move& move, const Snapshot& before,
                                            const Snapshot& after) {
  const game::SessionState& b = before.session;
  const game::SessionState& s = after.session;
  const std::int32_t page = PageRun(move, after);

  // Page 1 starts the count at 0 and page 2 adds one. A move that did not start the battle scene
  // has page 0 here and must leave the count alone, whatever PageInt says.
  std::int32_t turn = b.Turn;
  if (page == 1) turn = 0;
  if (page == 2) turn = b.Turn + 1;
  Expect(s.Turn == turn, "one turn per command page, none elsewhere", Pair(turn, s.Turn));

  std::int32_t coolDown = b.SkillCoolInt;
  // Judged by the cool-down before the tap, since the tap itself sets it to 4.
  const bool skillTaken =
      move.kind == Move::Kind::Command && move.button == "SkillBtn" && b.SkillCoolInt <= 0;
  if (page == 1) coolDown = 0;
  if (skillTaken) coolDown = 4;
  // Counts down from the value before the move: after a skill, four enemy turns give 3, 2, 1 and
  // 0, and it stays at 0.
  if (page == 8) coolDown = std::max(0, b.SkillCoolInt - 1);
  Expect(s.SkillCoolInt == coolDown, "the cool-down starts at 4 and runs down per enemy turn",
         Pair(coolDown, s.SkillCoolInt));
  if (move.kind == Move::Kind::Command && move.button == "SkillBtn" && b.SkillCoolInt > 0)
    Expect(!move.battleStarted && s.PageInt == 2, "the skill does nothing while cooling down");
  // The stamina before the move decides, not what is left after the page has run.
  if (page == 8 && b.STM <= 0) Expect(!s.KaihiBool, "no evasion without stamina");
}

// Levels, points and statistics move only by the battle end, the ad reward
// and the status screen, and by exactly what each gives.
void InvariantChecker::CheckProgress(const Move& move, const Snapshot& before,
                                     const Snapshot& after) {
  const game::SessionState& b = before.session;
  const game::SessionState& s = after.session;
  const std::int32_t page = PageRun(move, after);
  // Starts as a copy of the old state, and the branches below change just what the move may
  // change. A field they leave alone is thereby expected to stay the same.
  Snapshot want = before;

  if (page == 9) {
    Expect(s.TrunLevelInt >= 1 && s.TrunLevelInt <= 30, "a battle earns 1 to 30 levels",
           std::to_string(s.TrunLevelInt));
    // The levels come from the later snapshot, as this page sets them. Each is worth five points:
    // 3 levels take level 10 to 13 and add 15 points.
    want.lv = Saturated(std::int64_t{before.lv} + s.TrunLevelInt);
    want.statusInt = Saturated(std::int64_t{before.statusInt} + 5 * std::int64_t{s.TrunLevelInt});
    ++endsThisBattle_;
    ++battleEnds_;
    wonThisBattle_ = s.HP >= 1;
    if (wonThisBattle_) ++won_;
    // The count goes back to 0 only in CheckBattleClosed, so a second run of page 9 before a new
    // encounter makes it 2 and fails.
    Expect(endsThisBattle_ == 1, "one battle end per battle", std::to_string(endsThisBattle_));
  }
  // Levels and multiplier are read from before the move, as the new encounter may already have
  // replaced them. 4 levels at a multiplier of 3 add 12 levels and 60 points, on top of what page
  // 9 credited.
  if (move.kind == Move::Kind::AdClose && b.PageInt == 9 && s.PageInt == 1) {
    // The rewarded ad paid: the battle's levels times the multiplier it offered.
    const std::int64_t levels = std::int64_t{b.TrunLevelInt} * b.AdsRansu;
    want.lv = Saturated(before.lv + levels);
    want.statusInt = Saturated(before.statusInt + 5 * levels);
    ++adRewards_;
  }
  if (move.kind == Move::Kind::StatusButton) {
    const std::string& button = move.button;
    const std::int32_t step = before.statusTimes;
    // A step is paid in full or not at all: with 49 points and a step of 50, the press must change
    // nothing.
    const bool affordable = (step == 5 || step == 50 || step == 500) && before.statusInt >= step;
    // Expects the statistic to rise by the step and the points to fall by it. The points fall by
    // the full step even where the statistic stops at the int32 limit.
    auto raise = [&](std::int32_t& statistic) {
      if (!affordable) return;
      statistic = Saturated(std::int64_t{statistic} + step);
      want.statusInt -= step;
    };
    if (button == "StatusHPBtn") raise(want.hp);
    if (button == "StatusSTMBtn") raise(want.stm);
    if (button == "StatusSTRBtn") raise(want.str);
    if (button == "StatusAGIBtn") raise(want.agi);
    if (button == "StatusLUCBtn") raise(want.luc);
    if (button == "StatusTimes5Btn") want.statusTimes = 5;
    if (button == "StatusTimes50Btn") want.statusTimes = 50;
    if (button == "StatusTimes500Btn") want.statusTimes = 500;
    // StResetInt holds the presses before this one, so 4 makes this the fifth. The reset puts the
    // five statistics back to 10 and sets the points to five per level: level 30 gives 150.
    if (button == "StResetObj" && b.StResetInt + 1 >= 5) {
      want.hp = want.stm = want.str = want.agi = want.luc = 10;
      want.statusInt = Saturated(std::int64_t{before.lv} * 5);
      want.stReset = true;
      ++resets_;
      Expect(!before.stReset, "the status reset is used once per save");
    }
  }
  Expect(after.lv == want.lv, "levels credited once per battle end", Pair(want.lv, after.lv));
  Expect(after.statusInt == want.statusInt, "status points credited and spent exactly",
         Pair(want.statusInt, after.statusInt));
  Expect(after.hp == want.hp && after.stm == want.stm && after.str == want.str &&
             after.agi == want.agi && after.luc == want.luc,
         "statistics move only by the status screen");
  Expect(after.statusTimes == want.statusTimes, "the step size moves only by its buttons",
         Pair(want.statusTimes, after.statusTimes));
  Expect(after.stReset == want.stReset, "the reset flag moves only by the fifth press");

  // The cleared stage moves on the enemy-defeated page only, by one stage.
  if (page == 10) {
    // Either outcome passes here; whether the stage should have moved is settled by
    // CheckBattleClosed at the next encounter. At 20 both are the same value.
    const bool same = after.clearInt == before.clearInt;
    const bool next = after.clearInt == std::min(before.clearInt + 1, LastStage);
    Expect(same || next, "the cleared stage rises by one or stays at 20",
           Pair(std::min(before.clearInt + 1, LastStage), after.clearInt));
  } else {
    Expect(after.clearInt == before.clearInt, "the cleared stage moves only on page 10",
           Pair(before.clearInt, after.clearInt));
  }

  // What a battle end or a cleared stage wrote is on disk before the next tap.
  if (page == 9 || page == 10 || move.kind == Move::Kind::StatusButton)
    Expect(onDisk_() == inMemory_(), "the save on disk holds what the game flushed");
}

// A new encounter after a battle end closes that battle: a win has cleared
// its stage, a defeat has not.
void InvariantChecker::CheckBattleClosed(const Snapshot& after) {
  // No battle has ended since the last encounter, so there is nothing to close. The very first
  // encounter records the cleared stage that the first battle is measured against.
  if (endsThisBattle_ == 0) {
    if (!encounterSeen_) clearedAtStart_ = after.clearInt;
    return;
  }
  // A battle begun with 4 stages cleared must leave 5 after a win and 4 after a defeat; with 20
  // cleared, a win leaves 20.
  const std::int32_t want =
      wonThisBattle_ ? std::min(clearedAtStart_ + 1, LastStage) : clearedAtStart_;
  Expect(after.clearInt == want,
         wonThisBattle_ ? "a won battle clears its stage" : "a lost battle clears nothing",
         Pair(want, after.clearInt));
  // Opens the next battle: its end is counted from 0, and its result is measured from the stage
  // cleared now.
  endsThisBattle_ = 0;
  clearedAtStart_ = after.clearInt;
}

}  // namespace reliability
