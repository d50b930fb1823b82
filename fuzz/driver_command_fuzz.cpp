// The headless driver's command parser, over each line of the input as the
// driver reads a script. Besides not crashing, a parse must keep its word:
// an error leaves no command, and a command holds only values its kind allows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/DriverCommand.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Points of tapAt and drag lie on the reference screen.
bool OnScreen(float x, float y) { return x >= 0.0f && x <= 1080.0f && y >= 0.0f && y <= 1920.0f; }

void CheckLine(std::string_view line) {
  const app::ParsedLine parsed = app::ParseDriverLine(line);
  using Kind = app::DriverCommand::Kind;
  const app::DriverCommand& c = parsed.command;
  if (!parsed.error.empty()) {
    Check(c.kind == Kind::None);
    return;
  }
  switch (c.kind) {
    case Kind::Tap:
    case Kind::Call: Check(!c.name.empty()); break;
    case Kind::Frames:
      Check(c.count >= 0 && c.deltaTime > 0.0 && std::isfinite(c.deltaTime));
      break;
    case Kind::Drag: Check(OnScreen(c.toX, c.toY)); [[fallthrough]];
    case Kind::TapAt: Check(OnScreen(c.x, c.y)); break;
    case Kind::Key: Check(!c.name.empty()); break;
    case Kind::Wait: Check(c.seconds >= 0.0 && c.seconds <= 1e6); break;
    case Kind::Set:
    case Kind::Save: Check(!c.name.empty() && !c.value.empty()); break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckLine(text);
  while (!text.empty()) {
    const auto end = text.find('\n');
    CheckLine(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return 0;
}
