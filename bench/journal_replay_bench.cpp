// The ranking server's replay of an install's journal (rules/ProgressReplay.h):
// one battle of 50 turns, from its first encounter line to its end, replayed
// from the progress before it, as a verified save replays it.
#include <benchmark/benchmark.h>

#include "JournalPlayer.h"
#include "rules/Journal.h"
#include "rules/ProgressReplay.h"
#include "session/SaveKeys.h"

namespace {

// A heroine who lasts: stage 1's 200 hit points at 3 to 5 a blow, no
// critical blows, and hit points and stamina for far more than 50 turns.
rules::Progress Launched(const rules::SeedSecret& secret) {
  rankserver::testing::JournalPlayer player(secret, 1);
  player.Launch(7);
  player.Register();
  rules::Progress progress = player.Progress();
  Write(progress.save, game::SaveKeys::STR, 4);
  Write(progress.save, game::SaveKeys::LUC, 0);
  Write(progress.save, game::SaveKeys::HP, 1000000);
  Write(progress.save, game::SaveKeys::STM, 100000000);
  return progress;
}

void BM_ReplayFiftyTurnBattle(benchmark::State& state) {
  rules::SeedSecret secret{};
  secret.fill(3);
  const rules::Progress before = Launched(secret);
  // The encounter before the battle carries the statistics into it.
  rankserver::testing::JournalPlayer player(secret, 2, before);
  player.PlayBattleWith([](const game::SessionState&) { return rules::Command::Attack; });
  const std::string& journal = player.Journal();
  const std::int32_t turns = player.Progress().session.Turn;
  if (turns < 50) state.SkipWithError("the battle was shorter than 50 turns");
  for (auto _ : state) {
    rules::Progress progress = before;
    const rules::ReplayResult result = rules::Replay(progress, journal, secret);
    benchmark::DoNotOptimize(result.replayed);
    if (!result.replayed) state.SkipWithError(result.problem.c_str());
  }
  state.counters["turns"] = turns;
  state.counters["journal_bytes"] = static_cast<double>(journal.size());
  state.counters["bytes_per_turn"] = static_cast<double>(journal.size()) / turns;
}
BENCHMARK(BM_ReplayFiftyTurnBattle)->Unit(benchmark::kMicrosecond);

}  // namespace
