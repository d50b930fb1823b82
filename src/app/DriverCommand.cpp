#include "app/DriverCommand.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/core/StdCompat.h"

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

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = compat::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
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
  } else if (word == "frames") {
    auto [count, rest2] = SplitWord(rest);
    auto [dt, extra] = SplitWord(rest2);
    if (!ParseNumber(count, c.count) || c.count < 0 || !extra.empty())
      return fail("frames takes a count of 0 or more and an optional frame time");
    if (!dt.empty() &&
        (!ParseNumber(dt, c.deltaTime) || !(c.deltaTime > 0.0f) || !std::isfinite(c.deltaTime)))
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
