// Whole battles played headless from a fixed seed: the encounter, commands
// chosen by dice, the enemy's turns and the battle's end, each step a
// handler and the reload of the battle scene it asks for.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "BenchGame.h"
#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "session/SessionState.h"

namespace {

using bench::BenchGame;

constexpr float FrameTime = 1.0f / 60.0f;
constexpr const char* Commands[] = {"TujoATK", "SkillGo", "KaihiGo", "BogyoGo"};

void Press(app::GameApp& game, const char* handler) {
  game.Engine().Scenes().FindHandler(handler)();
  game.Frame(FrameTime);
}

// One battle of stage 1 from its first encounter line back to the next
// battle's; returns the number of taps it took.
int PlayBattle(app::GameApp& game, platform::Random& choices) {
  game::SessionState& s = game::Session();
  int taps = 0;
  while (s.PageInt != 9) {
    Press(game, s.PageInt == 2 ? Commands[choices.Range(0, 4)] : "Page1Go");
    ++taps;
  }
  // Lost or won, on to the next encounter; the stage stays the first.
  game.Save().WriteInt("ClearInt", 0);
  while (s.PageInt != 1) {
    Press(game, "Page1Go");
    ++taps;
  }
  return taps;
}

void BM_SeededBattle(benchmark::State& state) {
  {
    BenchGame bench(7);
    app::GameApp& game = bench.App();
    game.Save().WriteFlag("StartTuF", true);
    // A heroine who lasts a few turns, so a battle is more than one blow.
    game.Save().WriteInt("HP", 30);
    game.Save().WriteInt("STM", 40);
    game.Engine().Scenes().LoadScene("Main");
    game.Frame(FrameTime);

    platform::Random choices(7);
    std::int64_t battles = 0;
    std::int64_t taps = 0;
    for (auto _ : state) {
      taps += PlayBattle(game, choices);
      ++battles;
    }
    state.counters["battles/s"] =
        benchmark::Counter(static_cast<double>(battles), benchmark::Counter::kIsRate);
    state.counters["taps/battle"] =
        benchmark::Counter(static_cast<double>(taps) / static_cast<double>(battles));
  }
}
// Real time: a battle's end flushes the save, which the writer thread
// writes; whatever of that the taps still wait for counts.
BENCHMARK(BM_SeededBattle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
