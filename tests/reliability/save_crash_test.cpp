// The saves while the real game plays: a child process plays battles with
// random commands and status assignments, and tells the parent over a pipe
// about every flush of its save and preferences, before it writes and after.
// The parent kills it at random moments (SIGKILL) and, after every kill,
// loads the data folder as the next launch would: what loads must be a state
// that was flushed, the last one or the one in flight, never a torn or empty
// one. The same again on a disk that is full (a file-size limit in the
// child): failed flushes are logged and the last saved state stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/StorageTestSupport.h"
#include "reliability/SoakPlayer.h"
#include "services/JournalRecorder.h"
#include "session/ProcessRecords.h"
#include "support/TempDir.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using platform::FlushStep;
using platform::testing_support::CaptureLog;
using platform::testing_support::FileNames;
using platform::testing_support::HasWarning;

// The sanitizers make every launch of the game several times slower; half
// the rounds still kill the game a few hundred times in all.
#if defined(__SANITIZE_ADDRESS__)
constexpr int RoundsDivisor = 2;
#else
constexpr int RoundsDivisor = 1;
#endif

constexpr const char* FailedFlushLine = "could not save, keeping the last saved state: ";

// One line per flush step: "<store> <step> <values as JSON>". A line is
// far below the pipe's atomic size, so a kill never tears one.
void Report(int fd, const char* store, FlushStep step, const nlohmann::json& values) {
  const char* name = step == FlushStep::Queued    ? "queued"
                     : step == FlushStep::Writing ? "writing"
                     : step == FlushStep::Written ? "written"
                                                  : "failed";
  const std::string line = std::string(store) + " " + name + " " + values.dump() + "\n";
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
}

// Where the child waits for the parent: after it has reported `step` for
// the `count`th time, until a byte arrives on `goFd`. The parent's kill then
// comes a chosen moment after the step however busy the machine is, where
// waiting for the report alone would let the flush finish first.
struct Hold {
  FlushStep step;
  int count;
  int goFd;
};

// The child: the whole game on the data folder, played battle after battle
// until it is killed. `fileLimit` stands in for a full disk.
[[noreturn]] void PlayAndReport(const fs::path& dir, std::uint64_t seed, int reportFd, int logFd,
                                std::optional<rlim_t> fileLimit, std::optional<Hold> hold) {
  dup2(logFd, STDERR_FILENO);
  if (fileLimit) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{*fileLimit, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
  }
  try {
    platform::SetLogThreshold(platform::LogLevel::Warning);
    game::Records().Reset();  // a new process starts afresh
    app::GameOptions options;
    options.dataDir = dir;
    options.seed = seed;
    options.localeId = "en_US";
    app::GameApp game(options);
    // Both stores count towards the hold, from whichever thread they report on.
    std::atomic<int> held{0};
    const auto watch = [&](const char* store) {
      return [&, store](FlushStep step, const nlohmann::json& values) {
        Report(reportFd, store, step, values);
        if (hold && step == hold->step && ++held == hold->count) {
          char go = 0;
          [[maybe_unused]] const auto read = ::read(hold->goFd, &go, 1);
        }
      };
    };
    game.Save().WatchFlushes(watch("save"));
    game.Prefs().WatchFlushes(watch("prefs"));
    // A player who spends points often, so that the saves come thick and fast.
    SoakPlayer player(game, seed, SoakPlayer::Habits{.statusVisitOneIn = 2});
    player.Launch();
    while (player.PlayBattle(20000)) {
    }
    _exit(4);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "child: %s\n", error.what());
    _exit(5);
  }
}

// What the parent knows of one store from the child's reports: the state
// last reported written, and the one being written when the child died.
struct Flushed {
  explicit Flushed(nlohmann::json onDisk) : last(std::move(onDisk)) {}

  nlohmann::json last;
  std::optional<nlohmann::json> inFlight;
  int failed = 0;
  int pending = 0;  // handed to the writer thread, not yet written or failed
  bool HasOneQueued() const { return pending > (inFlight ? 1 : 0); }

  void Take(const std::string& step, const nlohmann::json& values) {
    // A queued state may land only once it is being written.
    if (step == "queued") {
      ++pending;
      return;
    }
    if (step == "writing") {
      inFlight = values;
      return;
    }
    if (step == "written") last = values;
    if (step == "failed") ++failed;
    --pending;
    inFlight.reset();
  }
  bool Holds(const nlohmann::json& loaded) const {
    return loaded == last || (inFlight && loaded == *inFlight);
  }
};

// Reads whatever is in the pipe now (or within `waitMs`), appending to `text`.
// Returns false at the end of the pipe.
bool ReadSome(int fd, std::string& text, int waitMs) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, waitMs) <= 0) return true;
  char chunk[4096];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  if (got <= 0) return false;
  text.append(chunk, static_cast<size_t>(got));
  return true;
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Figures {
  int kills = 0;
  int flushesWritten = 0;
  int flushesFailed = 0;
  int killedMidFlush = 0;
  int killedWithAFlushQueued = 0;
  int loadedTheOneInFlight = 0;
  int leftOnlyThePreviousCopy = 0;
};

// A kill leaves the kernel's page cache alone, so what a flush handed to the
// kernel is there for the next launch whether or not its sync had finished;
// only the order of writes and renames matters. The data folder is therefore
// made in memory when the machine has a memory-backed folder, which spares
// every round the disk's sync time. The file-size limit holds there too.
class SaveCrashTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetLogThreshold(platform::LogLevel::Warning); }
  void TearDown() override { platform::SetLogThreshold(platform::LogLevel::Info); }

  // Rounds of: start the game, let it flush a random number of times, kill
  // it a moment later, load what it left. With `limits`, each child gets a
  // random file-size limit from that range.
  void KillWhilePlaying(int rounds, std::optional<std::pair<rlim_t, rlim_t>> limits,
                        Figures& figures) {
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Flushed save(platform::SaveStore(dir_).Dump()), prefs(platform::PlainPrefs(dir_).Dump());

    for (int round = 0; round < rounds && !HasFatalFailure(); ++round) {
      const std::string at = "round " + std::to_string(round);
      int reports[2], logs[2], go[2];
      EXPECT_EQ(pipe2(reports, O_CLOEXEC), 0);
      EXPECT_EQ(pipe2(logs, O_CLOEXEC), 0);
      EXPECT_EQ(pipe2(go, O_CLOEXEC), 0);
      std::optional<rlim_t> limit;
      if (limits)
        limit = std::uniform_int_distribution<rlim_t>(limits->first, limits->second)(random);
      const std::uint64_t childSeed = random() + 1;

      // Kill after a random number of finished flushes (none: during the
      // launch) and a random moment later; or, one round in three, right as a
      // flush starts writing, to land inside its write and renames; or, one in
      // three, right as the game hands a flush to the writer thread, while it
      // waits behind the one being written or before its write began. In
      // those two the child waits at that step until the parent is ready.
      const int kind = round % 3;
      const bool atAWrite = kind != 0;
      const int flushesBeforeKill = std::uniform_int_distribution<int>(atAWrite, 4)(random);
      const char* counted = kind == 0 ? " written " : kind == 1 ? " writing " : " queued ";
      std::optional<Hold> hold;
      if (atAWrite)
        hold = Hold{kind == 1 ? FlushStep::Writing : FlushStep::Queued, flushesBeforeKill, go[0]};

      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) PlayAndReport(dir_, childSeed, reports[1], logs[1], limit, hold);
      close(reports[1]);
      close(logs[1]);
      close(go[0]);
      std::string reportText, logText;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (CountOf(reportText, counted) + (atAWrite ? 0 : CountOf(reportText, " failed ")) <
                 flushesBeforeKill &&
             std::chrono::steady_clock::now() < deadline) {
        ReadSome(reports[0], reportText, 5);
        ReadSome(logs[0], logText, 0);
      }
      const int maxDelayMicros = atAWrite ? 300 : 3000;
      [[maybe_unused]] const auto sent = write(go[1], "g", 1);
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxDelayMicros)(random)));
      kill(child, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      while (ReadSome(reports[0], reportText, 1000)) {
      }
      while (ReadSome(logs[0], logText, 1000)) {
      }
      close(reports[0]);
      close(logs[0]);
      close(go[1]);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << at << ": the game stopped by itself, status " << status << "\n"
          << logText;
      ++figures.kills;

      const int savesFailedBefore = save.failed;
      const int prefsFailedBefore = prefs.failed;
      std::istringstream lines(reportText);
      for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string store, step, values;
        fields >> store >> step;
        std::getline(fields, values);
        (store == "save" ? save : prefs).Take(step, nlohmann::json::parse(values));
        if (store == "save" && step == "written") ++figures.flushesWritten;
      }
      if (save.inFlight || prefs.inFlight) ++figures.killedMidFlush;
      if (save.HasOneQueued() || prefs.HasOneQueued()) ++figures.killedWithAFlushQueued;
      // Killed between a flush's two renames: only the previous copy is there.
      if (!fs::exists(dir_ / "save.dat") && fs::exists(dir_ / "save.prev"))
        ++figures.leftOnlyThePreviousCopy;

      // Every failed flush said so in the log, with the system's reason; the
      // one in flight may have got that far too.
      const int saveFailures = save.failed - savesFailedBefore;
      const int prefsFailures = prefs.failed - prefsFailedBefore;
      figures.flushesFailed += saveFailures + prefsFailures;
      const int saveLines = CountOf(logText, std::string("save: ") + FailedFlushLine);
      const int prefsLines = CountOf(logText, std::string("preferences: ") + FailedFlushLine);
      EXPECT_GE(saveLines, saveFailures) << at << "\n" << logText;
      EXPECT_LE(saveLines, saveFailures + (save.inFlight ? 1 : 0)) << at << "\n" << logText;
      EXPECT_GE(prefsLines, prefsFailures) << at << "\n" << logText;
      EXPECT_LE(prefsLines, prefsFailures + (prefs.inFlight ? 1 : 0)) << at << "\n" << logText;
      // The journal beside the save fails the same way (a file of its own).
      const int journalLines = CountOf(logText, std::string("journal: ") + FailedFlushLine);
      EXPECT_EQ(CountOf(logText, "File too large"), saveLines + prefsLines + journalLines)
          << at << "\n"
          << logText;
      if (!limit) {
        EXPECT_EQ(saveLines + prefsLines, 0) << at << "\n" << logText;
      }

      // The next launch loads a state that was flushed, and says nothing is wrong.
      std::optional<platform::SaveStore> loadedSave;
      std::optional<platform::PlainPrefs> loadedPrefs;
      const std::string loadLog = CaptureLog([&] {
        loadedSave.emplace(dir_);
        loadedPrefs.emplace(dir_);
        services::JournalRecorder journal(dir_);
      });
      ASSERT_FALSE(HasWarning(loadLog)) << at << ": " << loadLog;
      const nlohmann::json onDisk = loadedSave->Dump();
      ASSERT_TRUE(save.Holds(onDisk))
          << at << ": loaded " << onDisk << "\nlast flushed " << save.last << "\nin flight "
          << (save.inFlight ? save.inFlight->dump() : "none");
      ASSERT_TRUE(prefs.Holds(loadedPrefs->Dump())) << at << ": loaded " << loadedPrefs->Dump();
      if (save.inFlight && onDisk != save.last) ++figures.loadedTheOneInFlight;
      save = Flushed(onDisk);
      prefs = Flushed(loadedPrefs->Dump());
    }
    // Loading cleared what the killed flushes left behind; nothing was set aside.
    auto names = FileNames(dir_);
    for (const char* kept : {"install.key", "save.dat", "save.prev", "prefs.json", "prefs.prev",
                             "ranking.sqlite", "journal.dat", "journal.prev"})
      names.erase(kept);
    EXPECT_EQ(names, std::set<std::string>{});
    std::printf(
        "[ figures  ] in %s: %d kills, %d saves written, %d flushes failed, %d kills mid-flush, "
        "%d with a flush queued, %d loads of the flush in flight, %d with only the previous "
        "copy left\n",
        dir_.parent_path().c_str(), figures.kills, figures.flushesWritten, figures.flushesFailed,
        figures.killedMidFlush, figures.killedWithAFlushQueued, figures.loadedTheOneInFlight,
        figures.leftOnlyThePreviousCopy);
  }

  testsupport::TempDir folder_{"solmea-crash", testsupport::TempDir::Place::InMemory};
  fs::path dir_ = folder_.Path();
};

TEST_F(SaveCrashTest, KilledWhilePlayingTheNextLaunchLoadsAFlushedState) {
  Figures figures;
  KillWhilePlaying(200 / RoundsDivisor, std::nullopt, figures);
  EXPECT_GT(figures.flushesWritten, figures.kills)
      << "the game hardly flushed; the kills tested little";
  EXPECT_GT(figures.killedMidFlush, 0) << "no kill came during a flush";
  EXPECT_GT(figures.killedWithAFlushQueued, 0) << "no kill came with a flush still queued";
}

// Limits from below the smallest save to above the usual one: some children
// can save nothing, some fill the disk as their save grows.
TEST_F(SaveCrashTest, OnAFullDiskFailedFlushesAreLoggedAndTheLastSavedStateStays) {
  Figures figures;
  KillWhilePlaying(120 / RoundsDivisor, std::pair<rlim_t, rlim_t>{100, 320}, figures);
  EXPECT_GT(figures.flushesFailed, 0) << "the disk never filled";
  EXPECT_GT(figures.flushesWritten, 0) << "nothing could be saved at all";
}

}  // namespace
}  // namespace reliability
