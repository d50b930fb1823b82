#include "app/DriverCommand.h"

#include <gtest/gtest.h>

namespace {

using app::DriverCommand;
using app::ParseDriverLine;
using Kind = DriverCommand::Kind;

TEST(DriverCommand, ParsesEachCommand) {
  struct Case {
    const char* line;
    Kind kind;
    const char* name;
    const char* value;
  };
  for (const Case& c : {
           Case{"tap Page1Go", Kind::Tap, "Page1Go", ""},
           Case{"press StatusBtn", Kind::Press, "StatusBtn", ""},
           Case{"  call   StartTu  ", Kind::Call, "StartTu", ""},
           Case{"set HP -3", Kind::Set, "HP", "-3"},
           Case{"set KyaraName ノクティア", Kind::Set, "KyaraName", "ノクティア"},
           Case{"save ClearInt 4  # to stage 5", Kind::Save, "ClearInt", "4"},
           Case{"type ミオナ #1", Kind::Type, "", "ミオナ #1"},
           Case{"settle", Kind::Settle, "", ""},
           Case{"dump", Kind::Dump, "", ""},
           Case{"quit", Kind::Quit, "", ""},
           Case{"# a comment", Kind::None, "", ""},
           Case{"   ", Kind::None, "", ""},
       }) {
    const auto parsed = ParseDriverLine(c.line);
    EXPECT_TRUE(parsed.error.empty()) << c.line << ": " << parsed.error;
    EXPECT_EQ(parsed.command.kind, c.kind) << c.line;
    EXPECT_EQ(parsed.command.name, c.name) << c.line;
    EXPECT_EQ(parsed.command.value, c.value) << c.line;
  }
}

TEST(DriverCommand, FramesAndWaitTakeTheirNumbers) {
  auto frames = ParseDriverLine("frames 30 0.1").command;
  EXPECT_EQ(frames.kind, Kind::Frames);
  EXPECT_EQ(frames.count, 30);
  EXPECT_FLOAT_EQ(frames.deltaTime, 0.1f);
  EXPECT_FLOAT_EQ(ParseDriverLine("frames 2").command.deltaTime, 1.0f / 60.0f);
  EXPECT_DOUBLE_EQ(ParseDriverLine("wait 3.2").command.seconds, 3.2);
  EXPECT_DOUBLE_EQ(ParseDriverLine("settle 2.5").command.seconds, 2.5);
  EXPECT_DOUBLE_EQ(ParseDriverLine("settle  # the default").command.seconds,
                   app::DefaultSettleSeconds);
}

TEST(DriverCommand, RejectsMalformedLines) {
  for (const char* line :
       {"jump",      "tap",      "tap A B",    "press",         "press A B",          "frames",
        "frames -1", "frames x", "frames 2 0", "frames 2 -0.1", "frames 2 nan",       "wait -1",
        "wait 1e9",  "set HP",   "save Lv",    "dump now",      "frames 99999999999", "settle 0",
        "settle -1", "settle x", "settle 1 2", "settle 1e9",    "settle nan"}) {
    const auto parsed = ParseDriverLine(line);
    EXPECT_FALSE(parsed.error.empty()) << line;
    EXPECT_EQ(parsed.command.kind, Kind::None) << line;
  }
}

}  // namespace
