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
           Case{"key Space", Kind::Key, "Space", ""},
           Case{"key Enter", Kind::Key, "Return", ""},
           Case{"key Return", Kind::Key, "Return", ""},
           Case{"key 3  # skill", Kind::Key, "3", ""},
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
  EXPECT_DOUBLE_EQ(frames.deltaTime, 0.1);
  EXPECT_DOUBLE_EQ(ParseDriverLine("frames 2").command.deltaTime, 1.0 / 60.0);
  EXPECT_DOUBLE_EQ(ParseDriverLine("wait 3.2").command.seconds, 3.2);
  EXPECT_DOUBLE_EQ(ParseDriverLine("settle 2.5").command.seconds, 2.5);
  EXPECT_DOUBLE_EQ(ParseDriverLine("settle  # the default").command.seconds,
                   app::DefaultSettleSeconds);
}

TEST(DriverCommand, TapAtAndDragTakePointsOnTheReferenceScreen) {
  auto tap = ParseDriverLine("tapAt 540 1700.5").command;
  EXPECT_EQ(tap.kind, Kind::TapAt);
  EXPECT_FLOAT_EQ(tap.x, 540.0f);
  EXPECT_FLOAT_EQ(tap.y, 1700.5f);
  auto drag = ParseDriverLine("drag 0 1920 1080 0  # corner to corner").command;
  EXPECT_EQ(drag.kind, Kind::Drag);
  EXPECT_FLOAT_EQ(drag.x, 0.0f);
  EXPECT_FLOAT_EQ(drag.y, 1920.0f);
  EXPECT_FLOAT_EQ(drag.toX, 1080.0f);
  EXPECT_FLOAT_EQ(drag.toY, 0.0f);
}

TEST(DriverCommand, RejectsMalformedLines) {
  for (const char* line :
       {"jump", "tap", "tap A B", "press", "press A B", "frames", "frames -1", "frames x",
        "frames 2 0", "frames 2 -0.1", "frames 2 nan", "wait -1", "wait 1e9", "set HP", "save Lv",
        "dump now", "frames 99999999999", "settle 0", "settle -1", "settle x", "settle 1 2",
        "settle 1e9", "settle nan",
        // A finger stays on the screen; keys are the window's.
        "tapAt", "tapAt 5", "tapAt 5 5 5", "tapAt -1 5", "tapAt 5 1921", "tapAt 1081 5",
        "tapAt nan 5", "tapAt 5 inf", "tapAt x 5", "drag 1 2 3", "drag 1 2 3 4 5",
        "drag 0 0 0 2000", "key", "key Space Space", "key space", "key F1", "key 12", "key Tab"}) {
    const auto parsed = ParseDriverLine(line);
    EXPECT_FALSE(parsed.error.empty()) << line;
    EXPECT_EQ(parsed.command.kind, Kind::None) << line;
  }
}

}  // namespace
