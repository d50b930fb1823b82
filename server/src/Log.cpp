#include "Log.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace rankserver {

void LogLine(std::string_view level, std::string_view message) {
  static std::mutex mutex;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  const std::string line(message);
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "%s %.*s %s\n", stamp, static_cast<int>(level.size()), level.data(),
               line.c_str());
}

}  // namespace rankserver
