// One tap on the battle scene: the continue handler, the reload of "Main"
// with all its objects, its start step and the first frame; as the scene
// is and with 600 more objects, which shows what each object costs a tap:
// the difference of the two over the difference of their "objects".
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchGame.h"
#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "session/SessionState.h"

namespace {

using bench::BenchGame;

// The battle scene's data with `extra` objects more under a root of their
// own, hidden pictures and shown labels in turn, as the scene's own are.
std::string GrownBattleScene(int extra) {
  std::ifstream file(std::filesystem::path(SOLMEA_ASSET_DIR) / "scenes" / "Main.json");
  nlohmann::json scene = nlohmann::json::parse(file);
  nlohmann::json grown = {{"name", "Grown"}, {"children", nlohmann::json::array()}};
  for (int i = 0; i < extra - 1; ++i) {
    const std::string name = "Grown" + std::to_string(i);
    if (i % 2 == 0)
      grown["children"].push_back({{"name", name},
                                   {"active", false},
                                   {"box", {0, 0, 200, 200}},
                                   {"image", "ui/panel.svg"}});
    else
      grown["children"].push_back(
          {{"name", name}, {"box", {0, 0, 200, 60}}, {"label", {{"text", "Lv.1"}, {"size", 30}}}});
  }
  scene["objects"].push_back(grown);
  return scene.dump();
}

void TapReloadsBattle(benchmark::State& state, int extraObjects) {
  {
    BenchGame bench(1);
    app::GameApp& game = bench.App();
    if (extraObjects > 0) game.Scenes().Add("Main", GrownBattleScene(extraObjects));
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
    // The objects a tap reloads, so that two runs' difference gives the cost of one.
    int objects = 0;
    game.Engine().Scenes().GetScene("Main")->ForEachObject(
        [&](platform::GameObject&) { ++objects; });
    state.counters["objects"] = objects;
  }
}

void BM_TapReloadsBattle(benchmark::State& state) { TapReloadsBattle(state, 0); }
BENCHMARK(BM_TapReloadsBattle)->Unit(benchmark::kMicrosecond);

void BM_TapReloadsGrownBattle(benchmark::State& state) { TapReloadsBattle(state, 600); }
BENCHMARK(BM_TapReloadsGrownBattle)->Unit(benchmark::kMicrosecond);

}  // namespace
