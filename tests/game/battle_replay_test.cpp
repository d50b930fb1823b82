// A battle played through the scene and the same battle replayed from its
// seed and its commands through the rules alone (rules/BattleStart.h) give
// the same numbers after every command, as the headless dump shows them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/HeadlessDriver.h"
#include "platform/core/Random.h"
#include "rules/BattleStart.h"
#include "rules/NavigationRules.h"
#include "session/SessionFields.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"

namespace {

using testsupport::GameHarness;

struct Command {
  const char* handler;
  rules::Command command;
};
constexpr Command Continue{"Page1Go", rules::Command::Continue};
constexpr Command Commands[] = {{"TujoATK", rules::Command::Attack},
                                {"SkillGo", rules::Command::Skill},
                                {"KaihiGo", rules::Command::Evade},
                                {"BogyoGo", rules::Command::Defend}};

// The session's numbers, every field but the enemy's name (a text of the
// screen's language, not a number of the battle), to compare as JSON.
nlohmann::json Numbers(game::SessionState& s) { return game::SessionNumbers(s); }
// The same numbers read back from a dump, which writes each float as the
// shortest decimal that reads back as it.
nlohmann::json Numbers(const nlohmann::ordered_json& dumped) {
  game::SessionState s;
  for (const game::SessionField& f : game::SessionFields(s)) {
    std::visit(
        [&](auto* value) {
          using Field = std::remove_pointer_t<decltype(value)>;
          if constexpr (std::is_arithmetic_v<Field>)
            *value = dumped.at(std::string(f.name)).get<Field>();
        },
        f.target);
  }
  return Numbers(s);
}

struct PlayedBattle {
  nlohmann::json save;
  game::SessionState start;
  std::vector<Command> commands;
  std::vector<nlohmann::json> dumps;
};

// Plays from the first encounter line through the battle's end and the page
// after it, choosing commands by a stream of the seed's own.
PlayedBattle Play(std::uint64_t seed) {
  GameHarness game(seed);
  platform::Random choices(seed * 7919);
  // Statistics of a few levels, so that battles are won as well as lost.
  game.Save().WriteInt("STR", choices.Range(10, 200));
  game.Save().WriteInt("AGI", choices.Range(10, 60));
  game.Save().WriteInt("LUC", choices.Range(0, 40));
  game.Save().WriteInt("HP", choices.Range(10, 60));
  game.Save().WriteInt("ClearInt", choices.Range(0, 3));
  game.Save().WriteFlag("StartTuF", true);

  PlayedBattle played{game.Save().Dump(), game.State(), {}, {}};
  game.EnterBattle();
  std::ostringstream unused;
  const app::HeadlessDriver driver(game.App(), unused, unused);
  played.dumps.push_back(Numbers(driver.Dump()["session"]));
  bool ended = false;
  for (int step = 0; step < 300; ++step) {
    game::SessionState& s = game.State();
    if (ended && s.PageInt != 9) break;
    ended = ended || s.PageInt == 9;
    const Command command = s.PageInt == 2 ? Commands[choices.Range(0, 4)] : Continue;
    game.Press(command.handler);
    played.commands.push_back(command);
    played.dumps.push_back(Numbers(driver.Dump()["session"]));
  }
  EXPECT_TRUE(ended) << "seed " << seed << ": the battle ended";
  return played;
}

TEST(BattleReplay, TheRulesAloneReplayEveryNumberOfAPlayedBattle) {
  int won = 0;
  int lost = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const PlayedBattle played = Play(seed);
    // The page after the battle's end: the closing lines of a won one.
    (played.dumps.back()["PageInt"] == 10 ? won : lost) += 1;
    SCOPED_TRACE("seed " + std::to_string(seed));

    testsupport::TempDir dir("solmea-replay", testsupport::TempDir::Place::InMemory);
    platform::SaveStore save(dir.Path());
    for (const auto& [key, value] : played.save.items()) {
      if (value.is_boolean())
        save.WriteFlag(key, value.get<bool>());
      else
        save.WriteInt(key, value.get<std::int32_t>());
    }
    game::SessionState s = played.start;
    platform::Random dice(seed);
    rules::StartBattleScene(s, save, dice);
    ASSERT_EQ(Numbers(s), played.dumps[0]) << "the battle's first start";
    for (std::size_t i = 0; i < played.commands.size(); ++i) {
      if (rules::Choose(s, played.commands[i].command)) rules::StartBattleScene(s, save, dice);
      ASSERT_EQ(Numbers(s), played.dumps[i + 1])
          << "after command " << i << " (" << played.commands[i].handler << ")";
    }
  }
  EXPECT_GT(won, 0) << "the seeds play won battles";
  EXPECT_GT(lost, 0) << "and lost ones";
}

}  // namespace
