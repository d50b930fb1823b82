#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace rankserver {

// One kind of event that may come in floods (a store failing on every
// request, a full disk, clients turned away): its first line goes to the
// log, then at most one per window, telling how many were held back
// ("12 more like this in the last minute"). Held-back events are reported
// when the log closes too.
class SummarisedLog final {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SummarisedLog(Clock::duration window) : window_(window) {}
  ~SummarisedLog();
  SummarisedLog(const SummarisedLog&) = delete;
  SummarisedLog& operator=(const SummarisedLog&) = delete;

  void Log(std::string_view level, std::string_view message, Clock::time_point now = Clock::now());

 private:
  std::string Summary() const;

  std::mutex mutex_;
  Clock::duration window_;
  bool logged_ = false;
  Clock::time_point last_;
  std::size_t heldBack_ = 0;
  std::string lastLevel_;
  std::string lastMessage_;
};

}  // namespace rankserver
