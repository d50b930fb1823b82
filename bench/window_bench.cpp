// The window back end on SDL's offscreen driver, drawn by SDL's software
// renderer (no GPU, so every pixel costs CPU here): the time from nothing to
// the first drawn frame; a standing frame of the battle screen, which
// shows nothing new and so is neither drawn nor presented; the same frame
// drawn in full, with and without SDL's rasterising; a frame while the
// encounter's line is revealed letter by letter; and every frame from the
// title into a whole seeded battle.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "BenchGame.h"
#include "app/WindowGame.h"
#include "platform/core/Random.h"
#include "session/SessionState.h"

namespace {

constexpr float FrameTime = 1.0f / 60.0f;

app::GameOptions Options(const bench::BenchFolder& folder) {
  platform::SetLogThreshold(platform::LogLevel::Error);
  app::GameOptions options;
  options.dataDir = folder.Path();
  options.seed = 7;
  return options;
}

const app::WindowOptions Offscreen{.offscreen = true};

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Window, font, stores, scenes checked, the title loaded and drawn once.
void BM_WindowStartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    bench::BenchFolder folder;
    game::Session() = game::SessionState{};
    std::optional<app::WindowGame> game;
    game.emplace(Options(folder), Offscreen);
    game->Draw();
    game->Present();
    // Going away waits for the first launch's saves to reach the disk.
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Plays past the title to the first stage's encounter, so that its
// pictures and letters are in place.
void ReachBattleScreen(app::WindowGame& game) {
  game.Game().Save().WriteFlag("StartTuF", true);
  for (int i = 0; i < 60 * 5; ++i) {
    game.Frame(FrameTime);
    game.Present();
  }
}

// A frame of the battle screen at the first stage's encounter, standing.
void BM_WindowBattleFrame(benchmark::State& state) {
  bench::BenchFolder folder;
  game::Session() = game::SessionState{};
  app::WindowGame game(Options(folder), Offscreen);
  ReachBattleScreen(game);
  for (auto _ : state) {
    game.Frame(FrameTime);
    game.Present();
  }
}
BENCHMARK(BM_WindowBattleFrame)->Unit(benchmark::kMicrosecond);

// The same frame drawn and presented in full, as every frame was before
// unchanged ones were skipped.
void BM_WindowBattleFrameDrawn(benchmark::State& state) {
  bench::BenchFolder folder;
  game::Session() = game::SessionState{};
  app::WindowGame game(Options(folder), Offscreen);
  ReachBattleScreen(game);
  for (auto _ : state) {
    game.Game().Frame(FrameTime);
    game.Draw();
    game.Present();
  }
}
BENCHMARK(BM_WindowBattleFrameDrawn)->Unit(benchmark::kMicrosecond);

// The full frame without SDL's rasterising: the game's step and the draw
// calls the renderer is handed, which is the CPU a GPU-backed window spends.
void BM_WindowBattleFrameSubmission(benchmark::State& state) {
  bench::BenchFolder folder;
  game::Session() = game::SessionState{};
  app::WindowGame game(Options(folder), Offscreen);
  ReachBattleScreen(game);
  for (auto _ : state) {
    game.Game().Frame(FrameTime);
    game.Draw();
    state.PauseTiming();
    game.Present();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowBattleFrameSubmission)->Unit(benchmark::kMicrosecond);

// A frame while the encounter's first line fades in letter by letter: the
// first second of the page, which is started afresh with the clock stopped.
void BM_WindowRevealFrame(benchmark::State& state) {
  bench::BenchFolder folder;
  game::Session() = game::SessionState{};
  app::WindowGame game(Options(folder), Offscreen);
  ReachBattleScreen(game);
  int frame = 60;
  for (auto _ : state) {
    if (frame == 60) {
      state.PauseTiming();
      game::Session().PageInt = 1;
      game::Session().Page1TxtInt = 1;
      game.Game().Engine().Scenes().LoadScene("Main");
      game.Frame(FrameTime);
      game.Present();
      frame = 0;
      state.ResumeTiming();
    }
    game.Frame(FrameTime);
    game.Present();
    ++frame;
  }
}
BENCHMARK(BM_WindowRevealFrame)->Unit(benchmark::kMicrosecond);

// Every frame from the launch through the title into the battle and a
// whole battle of stage 1 from a fixed seed, a tap every half second,
// then two seconds more: the longest frame's CPU and the 99th percentile.
void BM_WindowTitleThroughBattle(benchmark::State& state) {
  std::vector<double> frames;
  for (auto _ : state) {
    bench::BenchFolder folder;
    game::Session() = game::SessionState{};
    app::WindowGame game(Options(folder), Offscreen);
    game.Game().Save().WriteFlag("StartTuF", true);
    // A heroine who lasts a few turns, so a battle is more than one blow.
    game.Game().Save().WriteInt("HP", 30);
    game.Game().Save().WriteInt("STM", 40);
    game::SessionState& s = game::Session();
    platform::Random choices(7);
    constexpr const char* Commands[] = {"TujoATK", "SkillGo", "KaihiGo", "BogyoGo"};
    const auto play = [&](int count) {
      for (int i = 0; i < count; ++i) {
        const double start = ThreadSeconds();
        game.Frame(FrameTime);
        game.Present();
        frames.push_back(ThreadSeconds() - start);
      }
    };
    play(60 * 4);  // the title, then the encounter
    for (int taps = 0; s.PageInt != 9 && taps < 200; ++taps) {
      game.Game().Engine().Scenes().FindHandler(s.PageInt == 2 ? Commands[choices.Range(0, 4)]
                                                               : "Page1Go")();
      play(30);
    }
    game.Game().Engine().Scenes().FindHandler("Page1Go")();
    play(120);
  }
  std::sort(frames.begin(), frames.end());
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["longest_ms"] = frames.back() * 1000.0;
  state.counters["p99_ms"] = frames[frames.size() * 99 / 100] * 1000.0;
  state.counters["median_ms"] = frames[frames.size() / 2] * 1000.0;
}
BENCHMARK(BM_WindowTitleThroughBattle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
