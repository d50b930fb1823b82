#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace platform {
namespace {

std::atomic<LogLevel> threshold{LogLevel::Info};
// Lines come from the network thread too; the sink sees one at a time.
std::mutex sinkMutex;
LogSink sink;

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void LogMessage(LogLevel level, std::string_view message) {
  if (level < threshold.load(std::memory_order_relaxed)) return;
  // One fputs per line so that lines from the network thread never interleave.
  std::string line = std::string("[") + LevelTag(level) + "] ";
  line.append(message);
  line.push_back('\n');
  std::fputs(line.c_str(), stderr);
  std::lock_guard lock(sinkMutex);
  if (sink) sink(level, message);
}

void SetLogSink(LogSink newSink) {
  std::lock_guard lock(sinkMutex);
  sink = std::move(newSink);
}

void SetLogThreshold(LogLevel level) { threshold.store(level, std::memory_order_relaxed); }

}  // namespace platform
