// The text effects: the mesh steps of the three mesh modifiers on a
// 60-letter message, the text effects of one battle frame with the message
// faders running, and that whole frame. Each reports the heap allocations it
// makes per iteration, which must be none once the work lists have grown:
// malloc is interposed in this binary to count every allocation, including
// those of operator new and of the libraries.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "BenchGame.h"
#include "app/GameApp.h"
#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/EngineComponents.h"
#include "platform/ui/Label.h"
#include "platform/ui/LineBreakText.h"
#include "presentation/CharFader.h"
#include "presentation/CharLimiter.h"
#include "presentation/MultiOutline.h"
#include "presentation/TextFader.h"
#include "presentation/TextFaderE.h"
#include "session/SessionState.h"

namespace {

using bench::BenchFolder;
using bench::BenchGame;
std::atomic<std::uint64_t> mallocCalls{0};
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void __libc_free(void* memory);

void* malloc(std::size_t size) {
  mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) {
  mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(memory, size);
}
void free(void* memory) { __libc_free(memory); }
}
#endif

namespace {

constexpr float FrameTime = 1.0f / 60.0f;
// 60 letters in 16-bit units, as the battle writes them.
constexpr const char* JapaneseMessage =
    "ミオナは、ノクティア・ヴァルネスに攻撃をした。\n"
    "クリティカル！！そして、1234567のダメージを与えた。敵がよろめく。";
constexpr const char* EnglishMessage =
    "Miona attacked Noctia. Critical hit! She dealt 123456 damage";

// Reports the allocations made while the loop ran, and fails the benchmark
// when there were any.
class AllocationCheck {
 public:
  explicit AllocationCheck(benchmark::State& state)
      : state_(state), before_(mallocCalls.load(std::memory_order_relaxed)) {}
  ~AllocationCheck() {
    const std::uint64_t made = mallocCalls.load(std::memory_order_relaxed) - before_;
    state_.counters["allocs_per_iteration"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    if (made != 0) state_.SkipWithError("heap allocations after warm-up");
  }

 private:
  benchmark::State& state_;
  std::uint64_t before_;
};

// A label with the 60-letter message and one mesh modifier; each iteration
// rebuilds its mesh: the laid-out quads, then the modifier's mesh step.
void BM_MeshStep(benchmark::State& state, const char* modifier, const char* fields) {
  platform::SetLogThreshold(platform::LogLevel::Error);
  {
    const BenchFolder folder;
    platform::SaveStore save(folder.Path());
    platform::PlainPrefs prefs(folder.Path());
    platform::SceneLibrary library(folder.Path() / "no-scenes");
    platform::ComponentRegistry registry;
    platform::RegisterEngineComponents(registry);
    registry.Register<presentation::CharLimiter>("CharLimiter");
    registry.Register<presentation::CharFader>("CharFader");
    registry.Register<presentation::MultiOutline>("MultiOutline");
    platform::Engine engine(library, registry, platform::Services{.save = save, .prefs = prefs}, 1,
                            "en_US");
    library.Add("Bench", std::string(R"({"objects": [{"name": "Msg", "box": [60, 40, 960, 380],
        "label": {"size": 42, "align": "left", "valign": "top"},
        "components": [{"type": "LineBreakText"}, {"type": ")") +
                             modifier + R"(", "fields": )" + fields + "}]}]}");
    engine.Scenes().LoadScene("Bench");
    engine.Tick(FrameTime);
    platform::GameObject& object = *engine.Scenes().Find("Msg");
    object.GetComponent<platform::LineBreakText>()->SetText(JapaneseMessage);
    platform::Label& label = *object.GetComponent<platform::Label>();
    if (auto* limiter = object.GetComponent<presentation::CharLimiter>())
      limiter->SetNumberOfLetters(30);
    if (auto* fader = object.GetComponent<presentation::CharFader>()) fader->SetCharAlpha(30, 128);
    label.Mesh();  // lays the text out and grows the lists
    state.counters["letters"] = label.Length();

    AllocationCheck check(state);
    for (auto _ : state) {
      label.MarkMeshDirty();
      benchmark::DoNotOptimize(label.Mesh().CurrentVertexCount());
    }
  }
}
BENCHMARK_CAPTURE(BM_MeshStep, CharLimiter, "CharLimiter", "{}")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeshStep, CharFader, "CharFader", "{}")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeshStep, MultiOutline, "MultiOutline",
                  R"({"_amount": 8, "_offset": 2, "_color": "#000000FF"})")
    ->Unit(benchmark::kMicrosecond);

// The battle scene on its encounter page with the 60-letter message being
// revealed (started again whenever it ends). The argument is the language:
// 0 Japanese, 1 English. `frame` runs whole frames; otherwise only the text
// effects of a frame run: both faders' steps and both message meshes.
void RunBattleWithFaders(benchmark::State& state, bool wholeFrame) {
  {
    BenchGame bench(1);
    app::GameApp& game = bench.App();
    game.Frame(FrameTime);
    const bool english = state.range(0) == 1;
    game::Session().EigoF = english;
    game::Session().PageInt = 1;
    game.Save().WriteFlag("StartTuF", true);
    game.Engine().Scenes().LoadScene("Main");
    game.Frame(FrameTime);

    platform::SceneManager& scenes = game.Engine().Scenes();
    game::Main& main = *scenes.Find("GameController")->GetComponent<game::Main>();
    main.ShowMessage(english ? EnglishMessage : JapaneseMessage);
    presentation::TextFader& fader = *main.TextFader;
    auto& faderE = *scenes.Find("MainTxtE")->GetComponent<presentation::TextFaderE>();
    platform::Label& label = *main.MainTxt->TargetLabel();
    platform::Label& labelE = *main.MainTxtE;
    presentation::LetterFader& running = english ? static_cast<presentation::LetterFader&>(faderE)
                                                 : static_cast<presentation::LetterFader&>(fader);
    const auto step = [&] {
      if (!running.Enabled()) {
        running.PerformAnimation();
        running.SetEnabled(true);
      }
      if (wholeFrame) {
        game.Frame(FrameTime);
        return;
      }
      if (fader.IsActiveAndEnabled()) fader.Update(FrameTime);
      if (faderE.IsActiveAndEnabled()) faderE.Update(FrameTime);
      label.PrepareDraw();
      labelE.PrepareDraw();
    };
    // One whole reveal first, so that every list has grown.
    for (int i = 0; i < 600; ++i) step();

    AllocationCheck check(state);
    for (auto _ : state) step();
    benchmark::DoNotOptimize(label.Mesh().CurrentVertexCount());
  }
}

void BM_TextEffectsFrame(benchmark::State& state) { RunBattleWithFaders(state, false); }
BENCHMARK(BM_TextEffectsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BattleFrameWithFaders(benchmark::State& state) { RunBattleWithFaders(state, true); }
BENCHMARK(BM_BattleFrameWithFaders)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
