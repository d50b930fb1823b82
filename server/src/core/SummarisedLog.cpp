#include "core/SummarisedLog.h"

#include "core/Log.h"

namespace rankserver {

SummarisedLog::~SummarisedLog() {
  if (heldBack_ > 0) LogLine(lastLevel_, lastMessage_ + Summary());
}

std::string SummarisedLog::Summary() const {
  // Events are held back only within a window of the last line logged.
  const char* span = window_ >= std::chrono::minutes(1) ? "minute" : "second";
  return " (" + std::to_string(heldBack_) + " more like this within a " + span + " of it)";
}

void SummarisedLog::Log(std::string_view level, std::string_view message, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (logged_ && now - last_ < window_) {
    ++heldBack_;
    lastLevel_ = level;
    lastMessage_ = message;
    return;
  }
  std::string line(message);
  if (heldBack_ > 0) line += Summary();
  LogLine(level, line);
  logged_ = true;
  last_ = now;
  heldBack_ = 0;
}

}  // namespace rankserver
