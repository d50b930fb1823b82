#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/Log.h"
#include "core/SummarisedLog.h"

namespace rankserver {
namespace {

TEST(Log, ControlCharactersAreEscapedSoAnEventStaysOneLine) {
  struct Case {
    std::string text, escaped;
  };
  for (const auto& c : {
           Case{"plain text, ミオナ", "plain text, ミオナ"},
           Case{"ERROR:  relation\n\tLINE 1: x", "ERROR:  relation\\n\\tLINE 1: x"},
           Case{"bell\x07 esc\x1b[2J del\x7f cr\r", "bell\\x07 esc\\x1B[2J del\\x7F cr\\r"},
           Case{"next\u0085line", "next\\u0085line"},
           Case{"a\\n is not a break", "a\\\\n is not a break"},
       }) {
    EXPECT_EQ(EscapeControls(c.text), c.escaped);
  }
  ::testing::internal::CaptureStderr();
  LogLine("error", "first\nsecond");
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(written.find('\n'), written.size() - 1) << written;
  EXPECT_NE(written.find(" error first\\nsecond"), std::string::npos) << written;
}

TEST(Log, AFloodIsOneLineAWindowWithTheNumberHeldBack) {
  using namespace std::chrono_literals;
  const auto start = SummarisedLog::Clock::time_point{} + 1h;
  ::testing::internal::CaptureStderr();
  {
    SummarisedLog log(std::chrono::minutes(1));
    for (int i = 0; i < 19713; ++i) log.Log("error", "create: disk full", start + i * 1ms);
    log.Log("error", "create: disk full", start + 61s);
    log.Log("error", "create: disk full", start + 62s);
  }
  const std::string written = ::testing::internal::GetCapturedStderr();
  std::size_t lines = 0;
  for (char c : written) lines += c == '\n';
  EXPECT_EQ(lines, 3u) << written;
  EXPECT_NE(written.find("create: disk full (19712 more like this within a minute of it)"),
            std::string::npos)
      << written;
  // The one held back when the log closes is told too.
  EXPECT_NE(written.find("(1 more like this within a minute of it)"), std::string::npos) << written;
}

}  // namespace
}  // namespace rankserver
