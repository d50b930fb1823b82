#include "app/DriverCommand.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/core/StdCompat.h"
#include "platform/input/KeyNames.h"

namespace app {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Splits off the first word; the rest keeps its inner spaces.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
  text = Trim(text);
  const auto space = text.find_first_of(" \t");
  if (space == std::string_view::npos) return {text, {}};
  return {text.substr(0, space), Trim(text.substr(space))};
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (;;) {
    auto [word, rest] = SplitWord(text);
    if (word.empty()) return words;
    words.push_back(word);
    text = rest;
  }
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = compat::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// A point on the reference screen, 1080 x 1920, edges included.
bool ParsePoint(std::string_view xText, std::string_view yText, float& x, float& y) {
  return ParseNumber(xText, x) && ParseNumber(yText, y) && x >= 0.0f && x <= 1080.0f && y >= 0.0f &&
         y <= 1920.0f;
}

// The keys a script can press, by the names the window gives them; Enter is
// the key that scene data calls Return.
std::string_view KeyNameOf(std::string_view word) {
  using namespace platform::KeyNames;
  if (word == "Enter") return Return;
  for (std::string_view known : {Space, Return, Escape, Backspace})
    if (word == known) return known;
  if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') return word;
  return {};
}

}  // namespace

ParsedLine ParseDriverLine(std::string_view line) {
  ParsedLine parsed;
  if (Trim(line).starts_with('#')) return parsed;
  auto [word, rest] = SplitWord(line);
  if (word.empty()) return parsed;
  // A comment may also end a line, except in typed text, which is taken whole.
  if (word != "type") {
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i] == '#' && (i == 0 || rest[i - 1] == ' ' || rest[i - 1] == '\t')) {
        rest = Trim(rest.substr(0, i));
        break;
      }
    }
  }
  DriverCommand& c = parsed.command;
  auto fail = [&](std::string message) {
    parsed.command = {};
    parsed.error = std::move(message);
    return parsed;
  };

  if (word == "tap" || word == "call" || word == "press") {
    auto [name, extra] = SplitWord(rest);
    if (name.empty() || !extra.empty())
      return fail(std::string(word) +
                  (word == "press" ? " takes one object name" : " takes one handler name"));
    c.kind = word == "tap"    ? DriverCommand::Kind::Tap
             : word == "call" ? DriverCommand::Kind::Call
                              : DriverCommand::Kind::Press;
    c.name = name;
  } else if (word == "tapAt" || word == "drag") {
    const bool tap = word == "tapAt";
    const std::vector<std::string_view> numbers = Words(rest);
    if (numbers.size() != (tap ? 2u : 4u) || !ParsePoint(numbers[0], numbers[1], c.x, c.y) ||
        (!tap && !ParsePoint(numbers[2], numbers[3], c.toX, c.toY)))
      return fail(tap ? "tapAt takes X Y on the screen of 1080 x 1920"
                      : "drag takes X1 Y1 X2 Y2 on the screen of 1080 x 1920");
    c.kind = tap ? DriverCommand::Kind::TapAt : DriverCommand::Kind::Drag;
  } else if (word == "key") {
    auto [name, extra] = SplitWord(rest);
    const std::string_view key = KeyNameOf(name);
    if (key.empty() || !extra.empty())
      return fail("key takes one of Space, Enter, Escape, Backspace and 0 to 9");
    c.kind = DriverCommand::Kind::Key;
    c.name = key;
  } else if (word == "frames") {
    auto [count, rest2] = SplitWord(rest);
    auto [dt, extra] = SplitWord(rest2);
    if (!ParseNumber(count, c.count) || c.count < 0 || !extra.empty())
      return fail("frames takes a count of 0 or more and an optional frame time");
    if (!dt.empty() &&
        (!ParseNumber(dt, c.deltaTime) || !(c.deltaTime > 0.0) || !std::isfinite(c.deltaTime)))
      return fail("the frame time of frames must be a positive number of seconds");
    c.kind = DriverCommand::Kind::Frames;
  } else if (word == "wait") {
    auto [seconds, extra] = SplitWord(rest);
    if (!ParseNumber(seconds, c.seconds) || !(c.seconds >= 0.0) || c.seconds > 1e6 ||
        !extra.empty())
      return fail("wait takes a number of seconds from 0 to 1000000");
    c.kind = DriverCommand::Kind::Wait;
  } else if (word == "settle") {
    auto [seconds, extra] = SplitWord(rest);
    c.seconds = DefaultSettleSeconds;
    if ((!seconds.empty() && !ParseNumber(seconds, c.seconds)) || !(c.seconds > 0.0) ||
        c.seconds > 1e6 || !extra.empty())
      return fail("settle takes an optional time-out of more than 0 and up to 1000000 seconds");
    c.kind = DriverCommand::Kind::Settle;
  } else if (word == "set" || word == "save") {
    auto [name, value] = SplitWord(rest);
    if (name.empty() || value.empty()) return fail(std::string(word) + " takes a name and a value");
    c.kind = word == "set" ? DriverCommand::Kind::Set : DriverCommand::Kind::Save;
    c.name = name;
    c.value = value;
  } else if (word == "type") {
    c.kind = DriverCommand::Kind::Type;
    c.value = rest;
  } else if (word == "dump" || word == "quit") {
    if (!rest.empty()) return fail(std::string(word) + " takes nothing more");
    c.kind = word == "dump" ? DriverCommand::Kind::Dump : DriverCommand::Kind::Quit;
  } else {
    return fail("unknown command \"" + std::string(word) + "\"");
  }
  return parsed;
}

}  // namespace app
