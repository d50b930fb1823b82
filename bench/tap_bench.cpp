// One tap on the battle scene: the continue handler, the reload of "Main"
// with all its objects, its start step and the first frame.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "BenchGame.h"
#include "app/GameApp.h"
#include "game/SessionState.h"
#include "platform/core/Log.h"

namespace {

using bench::BenchGame;

void BM_TapReloadsBattle(benchmark::State& state) {
  {
    BenchGame bench(1);
    app::GameApp& game = bench.App();
    game.Save().WriteFlag("StartTuF", true);
    game.Engine().Scenes().LoadScene("Main");
    game.Frame(1.0f / 60.0f);

    game::SessionState& s = game::Session();
    s.PageInt = 8;
    s.TekiHP = 1e6f;
    for (auto _ : state) {
      // Continue alternates between the enemy's turn and the command page.
      game.Engine().Scenes().FindHandler("Page1Go")();
      game.Frame(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(s.PageInt);
  }
}
BENCHMARK(BM_TapReloadsBattle)->Unit(benchmark::kMicrosecond);

}  // namespace
