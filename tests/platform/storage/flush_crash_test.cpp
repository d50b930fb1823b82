#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "StorageTestSupport.h"
#include "platform/storage/SaveStore.h"

namespace platform {
namespace {

using testing_support::CaptureLog;
using testing_support::FileNames;
using testing_support::HasWarning;
using testing_support::StorageTest;

const std::array<std::string, 4> kKeys = {"gold", "level", "steps", "zeta"};

// The child: counts up from what is saved, setting every key to the count and a
// flag to its parity, flushing each time and then telling the parent. It runs
// until killed; _exit keeps it away from the parent's exit handlers.
[[noreturn]] void CountAndFlushForever(const std::filesystem::path& dir, int reportFd) {
  SaveStore store(dir);
  int32_t count = store.ReadInt(kKeys[0], 0);
  while (true) {
    ++count;
    for (const auto& key : kKeys) store.WriteInt(key, count);
    store.WriteFlag("odd", count % 2 == 1);
    if (!store.Flush()) _exit(2);
    if (write(reportFd, &count, sizeof count) != sizeof count) _exit(3);
  }
}

// The highest count the child reported before it died, or `floor` if none.
int32_t LastReported(int readFd, int32_t floor) {
  int32_t value = 0;
  while (read(readFd, &value, sizeof value) == sizeof value) floor = std::max(floor, value);
  return floor;
}

using FlushCrashTest = StorageTest;

// Kills a flushing process at random moments: every time, the save on disk must
// load cleanly, hold one consistent state, and have lost nothing that was
// reported as saved. At most the one flush in flight may have landed unreported.
TEST_F(FlushCrashTest, KillDuringFlushLeavesOldOrNewStateNeverAMix) {
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);

  int32_t durable = 0;  // the count known to be on disk
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < 200; ++round) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) break;
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      CountAndFlushForever(dir_, pipeFds[1]);
    }
    close(pipeFds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child stopped by itself in round " << round << ", status " << status;
    const int32_t reported = LastReported(pipeFds[0], durable);
    close(pipeFds[0]);

    std::optional<SaveStore> store;
    std::string log = CaptureLog([&] { store.emplace(dir_); });
    ASSERT_FALSE(HasWarning(log)) << "round " << round << ": " << log;
    const int32_t loaded = store->ReadInt(kKeys[0], 0);
    for (const auto& key : kKeys) {
      ASSERT_EQ(store->ReadInt(key, 0), loaded) << "round " << round << ", key " << key;
    }
    ASSERT_EQ(store->ReadFlag("odd", false), loaded % 2 == 1) << "round " << round;
    ASSERT_GE(loaded, reported) << "round " << round << ": a reported flush was lost";
    ASSERT_LE(loaded, reported + 1) << "round " << round;
    durable = loaded;
  }
  EXPECT_GT(durable, 0) << "no flush ever finished; the kills came too early to test anything";
  // Loading cleared the temp files the killed flushes left behind, and nothing was
  // set aside. (A kill between the two renames of a flush leaves no save.dat.)
  auto names = FileNames(dir_);
  for (const char* expected : {"install.key", "save.dat", "save.prev"}) names.erase(expected);
  EXPECT_EQ(names, std::set<std::string>{});
}

}  // namespace
}  // namespace platform
