// Pages 9 and 10 as rules: the payout of every battle end into the save, the
// one review request per install, the ad roll, and the stage a defeated
// enemy's closing line records; over a session and a save alone.
#include "rules/BattleEndRules.h"

#include <gtest/gtest.h>

#include <string>

#include "session/TextKeys.h"
#include "support/TempDir.h"

namespace {

using game::SessionState;

// Both outcomes pay the same: level 7 plus the damage term 1 and the turn term 1 gives 9, and two
// levels at five points each lift StatusInt from 4 to 14. Only the defeat adds an offer, 2 levels
// times AdsRansu 3, which is 6.
TEST(BattleEndRules, LostOrWonTheBattlePaysLevelsAndFivePointsEach) {
  for (bool won : {true, false}) {
    testsupport::TempDir data;
    platform::SaveStore save(data.Path());
    save.WriteInt("Lv", 7);
    save.WriteInt("StatusInt", 4);
    SessionState s;
    s.Lv = 7;
    // The hit points left are the only input that differs between the two rounds, so they alone
    // decide the outcome.
    s.HP = won ? 5 : 0;
    s.SumDamage = 5000.0f;
    s.TrunLevelInt = 2;  // damage term 1, turn term 1
    s.AdsRansu = 3;
    platform::Random dice(1);
    const rules::BattleEnd end = rules::EndBattle(s, save, dice);
    SCOPED_TRACE(won ? "won" : "lost");
    EXPECT_EQ(end.won, won);
    EXPECT_EQ(end.level, 9);
    EXPECT_EQ(end.statusPoints, 14);
    // A second store opened on the same folder reads the files, so a value that had only been
    // changed in the memory of save would fail here.
    EXPECT_EQ(platform::SaveStore(data.Path()).ReadInt("Lv", 1), 9) << "flushed";
    EXPECT_EQ(platform::SaveStore(data.Path()).ReadInt("StatusInt", 0), 14);
    EXPECT_EQ(end.offeredLevels, won ? 0 : 6) << "a defeat offers the levels times AdsRansu";
    EXPECT_STREQ(end.messageKey, won ? game::TextKeys::Win : game::TextKeys::Defeat);
    EXPECT_EQ(end.sound, won ? rules::Sound::Victory : rules::Sound::Defeat);
    EXPECT_EQ(end.face, won ? rules::Face::Unchanged : rules::Face::Hit);
  }
}

TEST(BattleEndRules, TheTotalStopsAtTheLargestItCanShow) {
  testsupport::TempDir data;
  platform::SaveStore save(data.Path());
  SessionState s;
  s.HP = 0;
  // Three times the cap of 1e15. The total in the session itself is cut back, and with HP at 0 the
  // message is the capped form of the defeat.
  s.SumDamage = 3e15f;
  platform::Random dice(1);
  const rules::BattleEnd end = rules::EndBattle(s, save, dice);
  EXPECT_TRUE(end.capped);
  EXPECT_EQ(s.SumDamage, 1e15f);
  EXPECT_STREQ(end.messageKey, game::TextKeys::DefeatCapped);
}

// Both calls share one save. The first finds no ReviewInt and sets it to 1, and that mark keeps
// the second from asking again.
TEST(BattleEndRules, TheReviewIsAskedForAtTheFirstBattleEndOnly) {
  testsupport::TempDir data;
  platform::SaveStore save(data.Path());
  SessionState s;
  platform::Random dice(1);
  EXPECT_TRUE(rules::EndBattle(s, save, dice).asksForReview);
  EXPECT_EQ(platform::SaveStore(data.Path()).ReadInt("ReviewInt", 0), 1)
      << "marked and flushed before it is asked";
  EXPECT_FALSE(rules::EndBattle(s, save, dice).asksForReview);
}

TEST(BattleEndRules, HalfTheBattleEndsTryTheInterstitial) {
  testsupport::TempDir data;
  platform::SaveStore save(data.Path());
  SessionState s;
  platform::Random dice(1);
  int tries = 0;
  constexpr int Ends = 200;
  for (int i = 0; i < Ends; ++i) {
    // A copy of the generator yields the same next value as the original, so the test can foresee
    // the roll without using it up. The upper bound of Range is exclusive: the draw is 1 or 2, and
    // 1 means an attempt. A draw taken ahead of the ad roll would break the match.
    platform::Random probe = dice;
    const bool expected = probe.Range(1, 3) == 1;
    const bool tried = rules::EndBattle(s, save, dice).triesInterstitial;
    EXPECT_EQ(tried, expected) << "the end's one draw";
    tries += tried;
  }
  // Wide limits, 51 to 149 attempts in 200 ends, rule out a roll stuck on one side without
  // demanding an exact half.
  EXPECT_GT(tries, Ends / 4);
  EXPECT_LT(tries, Ends * 3 / 4);
}

TEST(BattleEndRules, TheDefeatedEnemysPageRecordsTheStageWithItsLastClosingLine) {
  struct Case {
    std::int32_t stage;
    std::int32_t line;
    std::int32_t clearedAfter;  // the save starts at stage - 1
    std::int32_t character;     // of the closing line shown; 0 for none
  };
  for (const Case& c :
       {Case{1, 1, 1, 1}, Case{4, 1, 4, 4}, Case{5, 1, 4, 5}, Case{5, 2, 5, 5}, Case{15, 1, 14, 5},
        Case{15, 2, 15, 5}, Case{14, 1, 14, 4}, Case{20, 1, 20, 10}, Case{4, 2, 3, 0},
        Case{5, 3, 4, 0}, Case{0, 1, -1, 0}, Case{21, 1, 20, 0}}) {
    testsupport::TempDir data;
    platform::SaveStore save(data.Path());
    save.WriteInt("ClearInt", c.stage - 1);
    SessionState s;
    s.PageInt = 10;
    s.TekiInt = c.stage;
    s.Page10TxtInt = c.line;
    const rules::Closing closing = rules::Close(s, save);
    const std::string where = std::to_string(c.stage) + "/" + std::to_string(c.line);
    EXPECT_EQ(platform::SaveStore(data.Path()).ReadInt("ClearInt", 0), c.clearedAfter) << where;
    EXPECT_EQ(closing.cleared, c.clearedAfter == c.stage) << where;
    EXPECT_EQ(closing.character, c.character) << where;
    EXPECT_EQ(closing.line, c.character ? c.line : 0) << where;
  }
}

}  // namespace
