// One frame of the battle scene once its page has started: every
// component's step, the battle display's page effect and label refresh among
// them. Also counts the heap allocations such a frame makes, which should be
// none: global operator new is replaced in this binary by a counting one.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "BenchGame.h"
#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "session/SessionState.h"

namespace {

using bench::BenchGame;

std::atomic<std::uint64_t> allocationCount{0};

void* CountedAllocation(std::size_t size) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

// The array and nothrow forms of the library call these, so they are counted too.
void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

constexpr float FrameTime = 1.0f / 60.0f;
// Five seconds of a page: time enough for its message to fade in and its
// flash or delayed continue control to play, then the standing frames.
constexpr int FramesPerPage = 300;

// Loads the battle scene on the page and runs its first frame, the one that
// starts it. The battle values are put back each time, so that a page that
// strikes does not end the fight after a few rounds.
void StartPage(app::GameApp& game, std::int32_t page) {
  game::SessionState& s = game::Session();
  s.PageInt = page;
  s.Page1TxtInt = 1;
  s.HP = 10;
  s.STM = 10;
  s.TekiHP = 1e6f;
  game.Engine().Scenes().LoadScene("Main");
  game.Frame(FrameTime);
}

// The page is the benchmark's argument: the encounter, the command page, the
// blow of an attack and the enemy's turn. Each page is started afresh every
// FramesPerPage frames with the clock stopped; its first frame, which builds
// the scene, is neither timed nor counted.
void BM_BattleFrame(benchmark::State& state) {
  {
    BenchGame bench(1);
    app::GameApp& game = bench.App();
    game.Frame(FrameTime);
    game.Save().WriteFlag("StartTuF", true);
    const auto page = static_cast<std::int32_t>(state.range(0));
    // One whole page first, so that buffers kept for the whole run (the
    // message fader's scratch lists) have grown to their size.
    StartPage(game, page);
    for (int i = 0; i < FramesPerPage; ++i) game.Frame(FrameTime);
    StartPage(game, page);

    const std::uint64_t before = allocationCount.load(std::memory_order_relaxed);
    std::uint64_t uncounted = 0;
    int frame = 0;
    for (auto _ : state) {
      if (frame == FramesPerPage) {
        const std::uint64_t restart = allocationCount.load(std::memory_order_relaxed);
        state.PauseTiming();
        StartPage(game, page);
        state.ResumeTiming();
        uncounted += allocationCount.load(std::memory_order_relaxed) - restart;
        frame = 0;
      }
      game.Frame(FrameTime);
      ++frame;
    }
    const std::uint64_t allocations =
        allocationCount.load(std::memory_order_relaxed) - before - uncounted;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  }
}
BENCHMARK(BM_BattleFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
