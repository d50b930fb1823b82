// Flushes written on the writer thread: the caller does not wait for the
// disk, the states land in the order they were flushed, a full disk still
// keeps the last saved state and is retried, and a store that goes away
// first writes what it was given.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "StorageTestSupport.h"
#include "platform/storage/FlushWriter.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"

namespace platform {
namespace {

using testing_support::CaptureLog;
using testing_support::RunInChild;
using testing_support::StorageTest;

// Holds the writer thread until released, as a slow disk would.
class WriterHeld {
 public:
  explicit WriterHeld(FlushWriter& writer) {
    writer.Post([future = release_.get_future().share()] { future.wait(); });
  }
  void Release() { release_.set_value(); }

 private:
  std::promise<void> release_;
};

using BackgroundFlushTest = StorageTest;

TEST_F(BackgroundFlushTest, FlushReturnsAtOnceAndTheStatesLandInOrder) {
  FlushWriter writer;
  SaveStore store(dir_);
  store.WriteInBackground(writer);
  std::mutex mutex;
  std::vector<std::int32_t> written;
  store.WatchFlushes([&](FlushStep step, const nlohmann::json& values) {
    std::lock_guard lock(mutex);
    if (step == FlushStep::Written) written.push_back(values["gold"].get<std::int32_t>());
  });

  WriterHeld held(writer);
  for (std::int32_t gold = 1; gold <= 20; ++gold) {
    store.WriteInt("gold", gold);
    ASSERT_TRUE(store.Flush());
  }
  EXPECT_EQ(SaveStore(dir_).ReadInt("gold", 0), 0) << "nothing waited for the disk";
  held.Release();
  store.WaitForFlushes();

  std::vector<std::int32_t> expected;
  for (std::int32_t gold = 1; gold <= 20; ++gold) expected.push_back(gold);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(SaveStore(dir_).ReadInt("gold", 0), 20);
}

TEST_F(BackgroundFlushTest, StoresGoingAwayWriteWhatTheyWereGivenFirst) {
  FlushWriter writer;
  std::optional<WriterHeld> held;
  std::thread releaser;
  {
    SaveStore save(dir_);
    PlainPrefs prefs(dir_);
    save.WriteInBackground(writer);
    prefs.WriteInBackground(writer);
    held.emplace(writer);
    save.WriteInt("Lv", 12);
    prefs.WriteText("name", "ミオナ");
    ASSERT_TRUE(save.Flush());
    ASSERT_TRUE(prefs.Flush());
    // Whenever the disk gets to it, the stores wait.
    releaser = std::thread([&] { held->Release(); });
  }
  releaser.join();
  EXPECT_EQ(SaveStore(dir_).ReadInt("Lv", 0), 12);
  EXPECT_EQ(PlainPrefs(dir_).ReadText("name", ""), "ミオナ");
}

TEST_F(BackgroundFlushTest, DiskFullKeepsTheLastSavedStateAndTheNextFlushRetries) {
  {
    SaveStore store(dir_);
    store.WriteInt("gold", 100);
    ASSERT_TRUE(store.Flush());
  }
  int code = -1;
  const std::string log = CaptureLog([&] {
    code = RunInChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      rlimit tight{200, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return 10;
      FlushWriter writer;
      SaveStore store(dir_);
      store.WriteInBackground(writer);
      for (int32_t i = 0; i < 50; ++i) store.WriteInt("item" + std::to_string(i), i);
      if (!store.Flush()) return 11;  // handed over; the writer finds the disk full
      store.WaitForFlushes();
      if (SaveStore(dir_).ReadInt("gold", -1) != 100) return 12;
      if (SaveStore(dir_).ReadInt("item7", -1) != -1) return 13;
      rlimit open{RLIM_INFINITY, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &open) != 0) return 15;
      // Nothing changed since, yet the state that failed is written now.
      if (!store.Flush()) return 16;
      store.WaitForFlushes();
      return SaveStore(dir_).ReadInt("item7", -1) == 7 ? 0 : 17;
    });
  });
  ASSERT_EQ(code, 0) << log;
  EXPECT_NE(log.find("[warning] save: could not save"), std::string::npos) << log;
  EXPECT_NE(log.find("File too large"), std::string::npos) << log;
}

}  // namespace
}  // namespace platform
