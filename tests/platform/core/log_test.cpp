// The log's sink, as the test harness watches it: every line that passes
// the threshold, with its level, from any thread.
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/LogWatch.h"

namespace {

using platform::LogLevel;

TEST(Log, TheSinkSeesEachLineThatPassesTheThresholdWithItsLevel) {
  testsupport::ExpectErrorLines oneOnPurpose;
  platform::SetLogThreshold(LogLevel::Warning);
  platform::LogInfo("below the threshold");
  platform::LogWarning("a warning");
  std::thread([] { platform::LogError("an error from another thread"); }).join();
  platform::SetLogThreshold(LogLevel::Info);
  platform::LogInfo("an info line");

  const auto lines = testsupport::LoggedLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, LogLevel::Warning);
  EXPECT_EQ(lines[0].message, "a warning");
  EXPECT_EQ(lines[1].level, LogLevel::Error);
  EXPECT_EQ(lines[1].message, "an error from another thread");
  EXPECT_EQ(lines[2].level, LogLevel::Info);
}

}  // namespace
