// Plays many seeded battles of the real game headless, with random commands
// and random status assignments, checks what the game promises after every
// tap, and prints how far the player got by battle count.
//
//   solmea_soak [--battles N] [--seed S] [--data-dir DIR] [--max-taps T]
//
// Exit status: 0 when every check held, 1 when one broke or a battle was not
// decided, 2 for a bad command line.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "platform/storage/SaveStore.h"
#include "reliability/InvariantChecker.h"
#include "reliability/SoakPlayer.h"
#include "session/SaveKeys.h"
#include "support/TempDir.h"

namespace {

// The defaults give a run of 1000 battles when no flags are passed. ParseOptions overwrites single
// fields and leaves the rest as set here.
struct Options {
  std::int64_t battles = 1000;
  std::uint64_t seed = 1;
  std::filesystem::path dataDir;  // empty: a fresh temp folder, removed at the end
  int maxTaps = 20000;
};

constexpr const char* Usage =
    "usage: solmea_soak [--battles N] [--seed S] [--data-dir DIR] [--max-taps T]\n";

// Accepts the text only when from_chars consumes all of it: "12x" stops at the x, so ptr is not
// end and the result is false. Empty text and values too large for T come back as an error code,
// and a minus sign is refused when T is unsigned, as for the seed.
template <class T>
bool ParseNumber(const char* text, T& out) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end;
}

// Reads the arguments as flag and value pairs, so a flag at the very end fails for want of a
// value. A repeated flag keeps its last value. On false, options may already hold the values
// parsed before the bad one, so the caller must not use it.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) return false;
    ++i;
    if (arg == "--battles") {
      if (!ParseNumber(value, options.battles) || options.battles < 1) return false;
    } else if (arg == "--seed") {
      if (!ParseNumber(value, options.seed) || options.seed == 0) return false;
    } else if (arg == "--max-taps") {
      if (!ParseNumber(value, options.maxTaps) || options.maxTaps < 1) return false;
    } else if (arg == "--data-dir") {
      options.dataDir = value;
    } else {
      return false;
    }
  }
  return true;
}

// One row of the progression table: where the player stood after so many battles.
struct Milestone {
  std::int64_t battles;
  std::int32_t stage;
  std::int32_t cleared;
  std::int32_t level;
  std::int64_t won;
  std::int64_t taps;
};

// Picks battles 100, 200, 500, 1000, 2000, 5000 and so on, plus the last one of the run. For
// battle 2000, m = 100 matches nothing, then m = 1000 matches as 2 * m. Below 100 the loop body
// never runs, so only the last battle counts.
bool IsMilestone(std::int64_t battle, std::int64_t last) {
  for (std::int64_t m = 100; m <= battle; m *= 10) {
    if (battle == m || battle == 2 * m || battle == 5 * m) return true;
  }
  return battle == last;
}

// Plays the battles on one game and one save, so progress carries over from each battle to the
// next. The player reports its moves to the checker, which keeps the counts printed below; the
// return value is the exit status.
int Soak(const Options& options, const std::filesystem::path& dataDir) {
  platform::SetLogThreshold(platform::LogLevel::Warning);
  app::GameOptions gameOptions;
  gameOptions.dataDir = dataDir;
  gameOptions.seed = options.seed;
  gameOptions.localeId = "en_US";
  app::GameApp game(gameOptions);

  // The checker gets two views of the save. The first waits for pending flushes and then opens a
  // second store on the same folder, so it sees what reached the disk; the second dumps the store
  // the game holds in memory.
  reliability::InvariantChecker checker(
      [&] {
        game.Save().WaitForFlushes();
        return platform::SaveStore(dataDir).Dump();
      },
      [&] { return game.Save().Dump(); });
  // Both seeds come from the one option: seed 1 gives the game 1 and the player 7919. The callback
  // holds the checker by reference, so the checker has to be declared before the player and
  // outlive it.
  reliability::SoakPlayer player(game, options.seed * 7919,
                                 [&](const reliability::Move& move, const auto& before,
                                     const auto& after) { checker.Check(move, before, after); });

  // The clock starts after the game is built, so the rate printed below leaves out its
  // construction but includes the launch.
  const auto start = std::chrono::steady_clock::now();
  std::vector<Milestone> table;
  // Reaches 1 at most, because the loop stops at the first undecided battle.
  std::int64_t undecided = 0;
  // The battle in which each stage was first fought; stage 1 in the first.
  std::vector<std::int64_t> firstFought(21, 0);
  // The vector has 21 slots so that stages 1 to 20 index it directly and slot 0 stays unused. A
  // zero in a slot means the stage has not been reached.
  firstFought[1] = 1;
  player.Launch();
  for (std::int64_t battle = 1; battle <= options.battles; ++battle) {
    // A battle left open would spill into the next one and blur its results, so the run ends here.
    // The rows gathered so far are still printed.
    if (!player.PlayBattle(options.maxTaps)) {
      ++undecided;
      std::cerr << "solmea_soak: battle " << battle << " was not decided in " << options.maxTaps
                << " taps\n";
      break;
    }
    // By now the session already holds the stage of the coming battle, hence battle + 1 below: if
    // TekiInt turns 2 after battle 7, stage 2 gets 8. The range test guards the index, and the
    // zero test keeps a later return to the stage from overwriting its first entry.
    const game::SessionState& s = game::Session();
    if (s.TekiInt >= 1 && s.TekiInt <= 20 && firstFought[s.TekiInt] == 0)
      firstFought[s.TekiInt] = battle + 1;
    if (IsMilestone(battle, options.battles)) {
      table.push_back({battle, s.TekiInt, game::Read(game.Save(), game::SaveKeys::ClearInt),
                       game::Read(game.Save(), game::SaveKeys::Lv), checker.Won(), player.Taps()});
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("solmea_soak: %lld battles from seed %llu in %.1f s (%lld taps, %.0f battles/s)\n",
              static_cast<long long>(checker.BattlesEnded()),
              static_cast<unsigned long long>(options.seed), seconds,
              static_cast<long long>(player.Taps()),
              static_cast<double>(checker.BattlesEnded()) / seconds);
  std::printf("won %lld, lost %lld; %lld ad rewards, %lld status resets\n",
              static_cast<long long>(checker.Won()),
              static_cast<long long>(checker.BattlesEnded() - checker.Won()),
              static_cast<long long>(checker.AdRewards()),
              static_cast<long long>(checker.StatusResets()));
  std::printf("%lld checks, %lld broken\n\n", static_cast<long long>(checker.Checks()),
              static_cast<long long>(checker.Broken()));
  std::printf("%8s %6s %8s %10s %8s %10s\n", "battles", "stage", "cleared", "level", "won", "taps");
  for (const Milestone& m : table)
    std::printf("%8lld %6d %8d %10d %8lld %10lld\n", static_cast<long long>(m.battles), m.stage,
                m.cleared, m.level, static_cast<long long>(m.won), static_cast<long long>(m.taps));
  std::printf("\nfirst battle of each stage:");
  for (int stage = 1; stage <= 20; ++stage) {
    // Stages are listed up to the first one not reached.
    if (firstFought[stage] == 0) break;
    std::printf(" %d:%lld", stage, static_cast<long long>(firstFought[stage]));
  }
  std::printf("\n");
  for (const std::string& failure : checker.Failures()) std::cerr << "broken: " << failure << "\n";
  // An undecided battle fails the run even when no check broke.
  return checker.Broken() == 0 && undecided == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << Usage;
    return 2;
  }
  try {
    // A folder named by the user is used in place and is not removed here, so its save can be
    // inspected or continued.
    if (!options.dataDir.empty()) return Soak(options, options.dataDir);
    // The folder outlives the Soak call, because the return value is computed before the
    // destructor runs. Catching exceptions below also makes sure the stack unwinds, so the
    // folder's destructor runs after a failure too.
    testsupport::TempDir folder{"solmea-soak"};
    return Soak(options, folder.Path());
  } catch (const std::exception& error) {
    std::cerr << "solmea_soak: " << error.what() << "\n";
    return 1;
  }
}
