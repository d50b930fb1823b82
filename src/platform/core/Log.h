#pragma once

#include <functional>
#include <string_view>

namespace platform {

// The development log: one line per message on stderr, tagged with its level.
// Kept as free functions on purpose: logging is a side channel, not state that
// code should have to be handed.
enum class LogLevel { Info, Warning, Error };

void LogMessage(LogLevel level, std::string_view message);

inline void LogInfo(std::string_view message) { LogMessage(LogLevel::Info, message); }
inline void LogWarning(std::string_view message) { LogMessage(LogLevel::Warning, message); }
inline void LogError(std::string_view message) { LogMessage(LogLevel::Error, message); }

// Messages below this level are dropped; Info by default. Benchmarks and the
// quiet test runs raise it.
void SetLogThreshold(LogLevel level);

// Something that sees every line that passes the threshold, besides stderr:
// a test's watch of the log. It is called from whichever thread logs, one
// line at a time, and must not log itself.
using LogSink = std::function<void(LogLevel level, std::string_view message)>;

// Puts `sink` in place of the one before (an empty one: none).
void SetLogSink(LogSink sink);

}  // namespace platform
