// A game played through its screens journals its inputs; the rules alone,
// replaying that journal as the ranking server does, reach the same save,
// the same session and the same battle totals. A journal changed by one
// command, or replayed with another seed, does not reach the played scores.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>

#include "platform/core/Random.h"
#include "rules/BattleEndRules.h"
#include "rules/Journal.h"
#include "rules/ProgressReplay.h"
#include "session/SessionFields.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

nlohmann::json Numbers(const game::SessionState& s) { return game::SessionNumbers(s); }

rules::SeedSecret Secret(std::uint8_t fill) {
  rules::SeedSecret secret{};
  secret.fill(fill);
  return secret;
}

constexpr const char* Commands[] = {"TujoATK", "SkillGo", "KaihiGo", "BogyoGo"};

struct PlayedGame {
  std::string journal;
  nlohmann::json save;
  nlohmann::json session;
  // The board scores of the battles ended after the registration.
  std::vector<double> scores;
  // Those of the battles before it.
  std::vector<double> offlineScores;
};

// Plays from the title of a fresh install: the tutorial, `offline` battles,
// the registration, then `online` battles, with a status visit that spends
// points between battles and the commands chosen by a stream of the seed's.
PlayedGame Play(std::uint64_t seed, int offline, int online) {
  GameHarness game(seed);
  platform::Random choices(seed * 7919);
  game.Wait(3.5f);
  game.Press("StartTu");
  PlayedGame played;
  for (int battle = 0; battle < offline + online; ++battle) {
    if (battle == offline)
      game.App().Journal().Register({"id", "key", Secret(static_cast<std::uint8_t>(seed))});
    bool ended = false;
    for (int step = 0; step < 400; ++step) {
      game::SessionState& s = game.State();
      if (ended && s.PageInt != 9) break;
      if (s.PageInt == 9 && !ended) {
        (battle < offline ? played.offlineScores : played.scores)
            .push_back(rules::BattleScore(s.SumDamage));
        ended = true;
      }
      if (s.PageInt == 2 && s.Turn == 1 && s.StatusInt >= 5) {
        game.Press("StatusGo");
        game.Press("StatusSTR");
        game.Press("StatusAGI");
        game.Press("Modoru");
        continue;
      }
      game.Press(s.PageInt == 2 ? Commands[choices.Range(0, 4)] : "Page1Go");
    }
    EXPECT_TRUE(ended) << "seed " << seed << ", battle " << battle << " ended";
  }
  game.App().Journal().WaitForFlushes();
  played.journal = game.App().Journal().Unacknowledged();
  played.save = game.Save().Dump();
  played.session = Numbers(game.State());
  return played;
}

rules::Progress Replayed(const std::string& journal, std::uint8_t secret) {
  rules::Progress progress;
  const rules::ReplayResult result = rules::Replay(progress, journal, Secret(secret));
  EXPECT_TRUE(result.replayed) << result.problem;
  return progress;
}

TEST(JournalReplay, ReplaysAPlayedGameToItsSaveSessionAndScores) {
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const PlayedGame played = Play(seed, 1, 3);
    const rules::Progress progress = Replayed(played.journal, static_cast<std::uint8_t>(seed));
    EXPECT_EQ(progress.save.Values().Dump(), played.save);
    EXPECT_EQ(Numbers(progress.session), played.session);
    ASSERT_FALSE(played.scores.empty());
    EXPECT_TRUE(progress.Reached(played.scores.back())) << "the last battle's total";
    EXPECT_FALSE(progress.Reached(played.scores.back() + 1)) << "a forged score";
    // A turn is three bytes; a battle of a few turns, a few dozen.
    EXPECT_LT(played.journal.size(), 120u * 4) << "a few bytes a turn";
  }
}

TEST(JournalReplay, BattlesBeforeTheRegistrationGiveNoScore) {
  const PlayedGame played = Play(3, 2, 0);
  const rules::Progress progress = Replayed(played.journal, 3);
  EXPECT_EQ(progress.save.Values().Dump(), played.save) << "their progress counts";
  for (const double score : played.offlineScores) EXPECT_FALSE(progress.Reached(score));
}

TEST(JournalReplay, AnotherSeedOrOneCommandChangedMissesThePlayedScores) {
  int missed = 0;
  int tried = 0;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    const PlayedGame played = Play(seed, 0, 1);
    ASSERT_EQ(played.scores.size(), 1u);
    const double score = played.scores.front();
    // The battle's seed from another secret.
    ++tried;
    if (!Replayed(played.journal, static_cast<std::uint8_t>(seed + 100)).Reached(score)) ++missed;
    // The first attack turned into a defence: the journal may still replay,
    // but to other totals.
    std::string edited = played.journal;
    const auto attack = static_cast<char>(rules::CommandEvent(rules::Command::Attack) |
                                          rules::JournalEvent::StartFollows);
    const auto at = edited.find(attack);
    if (at == std::string::npos) continue;
    edited[at] = static_cast<char>(rules::CommandEvent(rules::Command::Defend) |
                                   rules::JournalEvent::StartFollows);
    rules::Progress progress;
    const auto result = rules::Replay(progress, edited, Secret(static_cast<std::uint8_t>(seed)));
    ++tried;
    if (!result.replayed || !progress.Reached(score)) ++missed;
  }
  EXPECT_EQ(missed, tried);
}

// What the server refuses whole, and the progress it leaves as it was.
TEST(JournalReplay, AJournalThatDoesNotReplayIsRefusedWhole) {
  const PlayedGame played = Play(2, 0, 1);
  struct Case {
    const char* what;
    std::string journal;
  };
  const std::string attackAtTitle = played.journal.substr(0, rules::JournalEvent::LaunchSize) +
                                    static_cast<char>(rules::CommandEvent(rules::Command::Attack));
  const Case cases[] = {
      {"an unknown event", played.journal + '\x7f'},
      {"a launch cut short", played.journal + std::string("\x21\x01\x02", 3)},
      {"an event before any launch", std::string(1, rules::JournalEvent::Start) + played.journal},
      {"a command away from the command page", attackAtTitle},
      {"a second registration",
       played.journal + static_cast<char>(rules::JournalEvent::Registered)},
      {"a status press away from the status screen",
       played.journal + static_cast<char>(rules::RaiseEvent(rules::Statistic::STR))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rules::Progress progress;
    const auto result = rules::Replay(progress, c.journal, Secret(2));
    EXPECT_FALSE(result.replayed);
    EXPECT_EQ(progress.replayedBytes, 0u);
    EXPECT_FALSE(progress.launched) << "nothing of it kept";
  }
  rules::Progress bounded;
  EXPECT_FALSE(rules::Replay(bounded, played.journal, Secret(2), {.maxStarts = 3}).replayed)
      << "past the starts one request may replay";
}

// The server keeps the progress between requests: replayed in two parts
// through its stored form, the journal ends where it ends replayed whole.
TEST(JournalReplay, ReplaysInPartsThroughTheStoredProgress) {
  const PlayedGame played = Play(4, 1, 2);
  const std::size_t half = played.journal.size() / 2;
  rules::Progress first;
  ASSERT_TRUE(rules::Replay(first, played.journal.substr(0, half), Secret(4)).replayed);
  auto stored = rules::Progress::FromJson(nlohmann::json::parse(first.ToJson().dump()));
  ASSERT_TRUE(stored);
  ASSERT_TRUE(rules::Replay(*stored, played.journal.substr(half), Secret(4)).replayed);
  EXPECT_EQ(stored->ToJson(), Replayed(played.journal, 4).ToJson());
}

}  // namespace
