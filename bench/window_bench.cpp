// The window back end on SDL's offscreen driver, drawn by SDL's software
// renderer (no GPU, so every pixel costs CPU here): the time from nothing to
// the first drawn frame, and one frame of the battle screen, its step and
// its drawing and presenting together (SDL draws when a frame is presented).
#include <benchmark/benchmark.h>

#include "BenchGame.h"
#include "app/WindowGame.h"
#include "game/SessionState.h"

namespace {

app::GameOptions Options(const bench::BenchFolder& folder) {
  platform::SetLogThreshold(platform::LogLevel::Error);
  app::GameOptions options;
  options.dataDir = folder.Path();
  options.seed = 7;
  return options;
}

const app::WindowOptions Offscreen{.offscreen = true};

// Window, font, stores, scenes checked, the title loaded and drawn once.
void BM_WindowStartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    bench::BenchFolder folder;
    game::Session() = game::SessionState{};
    app::WindowGame game(Options(folder), Offscreen);
    game.Draw();
    game.Present();
  }
}
BENCHMARK(BM_WindowStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Plays past the title to the first stage's encounter, so that its
// pictures and letters are in place.
void ReachBattleScreen(app::WindowGame& game) {
  game.Game().Save().WriteFlag("StartTuF", true);
  for (int i = 0; i < 60 * 5; ++i) {
    game.Frame(1.0f / 60.0f);
    game.Present();
  }
}

// A frame of the battle screen at the first stage's encounter.
void BM_WindowBattleFrame(benchmark::State& state) {
  bench::BenchFolder folder;
  game::Session() = game::SessionState{};
  app::WindowGame game(Options(folder), Offscreen);
  ReachBattleScreen(game);
  for (auto _ : state) {
    game.Frame(1.0f / 60.0f);
    game.Present();
  }
}
BENCHMARK(BM_WindowBattleFrame)->Unit(benchmark::kMicrosecond);

// The same frame without SDL's rasterising: the game's step and the draw
// calls the renderer is handed, which is the CPU a GPU-backed window spends.
void BM_WindowBattleFrameSubmission(benchmark::State& state) {
  bench::BenchFolder folder;
  game::Session() = game::SessionState{};
  app::WindowGame game(Options(folder), Offscreen);
  ReachBattleScreen(game);
  for (auto _ : state) {
    game.Frame(1.0f / 60.0f);
    state.PauseTiming();
    game.Present();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowBattleFrameSubmission)->Unit(benchmark::kMicrosecond);

}  // namespace
