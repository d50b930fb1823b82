#include "support/LogWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace testsupport {
namespace {

std::atomic<int> expecting{0};

// What the running test logged, and the errors it did not say it expects.
struct Watch {
  std::mutex mutex;
  std::vector<LoggedLine> lines;
  std::vector<std::string> unexpected;
};
Watch watch;

// Watches the log from each test's start to its end and fails the test at
// its end for every error line it did not expect.
class LogWatchListener final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    {
      std::lock_guard lock(watch.mutex);
      watch.lines.clear();
      watch.unexpected.clear();
    }
    platform::SetLogSink([](platform::LogLevel level, std::string_view message) {
      std::lock_guard lock(watch.mutex);
      watch.lines.push_back({level, std::string(message)});
      if (level == platform::LogLevel::Error && expecting.load() == 0)
        watch.unexpected.emplace_back(message);
    });
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    platform::SetLogSink({});
    std::lock_guard lock(watch.mutex);
    for (const std::string& line : watch.unexpected)
      ADD_FAILURE() << "error in the log that the test did not expect: " << line;
  }
};

}  // namespace

ExpectErrorLines::ExpectErrorLines() { ++expecting; }
ExpectErrorLines::~ExpectErrorLines() { --expecting; }

std::vector<LoggedLine> LoggedLines() {
  std::lock_guard lock(watch.mutex);
  return watch.lines;
}

}  // namespace testsupport

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // After the printer, whose end-of-test report then includes these failures.
  ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::LogWatchListener);
  return RUN_ALL_TESTS();
}
