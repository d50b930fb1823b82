#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace app {

// One line of a headless play script, parsed. The grammar is in docs/headless.md;
// parsing is kept apart from running so that it can be tested on its own.
struct DriverCommand {
  enum class Kind {
    None,
    Tap,
    Press,
    TapAt,
    Drag,
    Key,
    Call,
    Frames,
    Wait,
    Settle,
    Set,
    Save,
    Type,
    Dump,
    Quit
  };
  Kind kind = Kind::None;
  std::string name;   // handler, object, field, save key, or the scene data's name of a key
  std::string value;  // value of set/save, text of type
  // Where tapAt taps and drag starts, and where drag ends, in reference pixels.
  float x = 0.0f, y = 0.0f, toX = 0.0f, toY = 0.0f;
  std::int32_t count = 0;
  double deltaTime = 1.0 / 60.0;  // of frames: the seconds of each displayed frame
  double seconds = 0.0;           // of wait; of settle, the real time it may take
};

// How long settle may wait for the stores' answers when no time is given.
inline constexpr double DefaultSettleSeconds = 10.0;

struct ParsedLine {
  DriverCommand command;  // Kind::None for blank and comment lines
  std::string error;      // non-empty when the line is not a command
};

ParsedLine ParseDriverLine(std::string_view line);

}  // namespace app
