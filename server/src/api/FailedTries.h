#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rankserver {

// The failed restores of each client address (IPv6 per /64, as the request
// limit counts them) within a window: past `limit` the address is refused
// until its window ends, whatever code it tries. Per process, like the
// request limit; memory stays bounded by dropping ended windows first and,
// past the cap, every window. A limit of 0 counts nothing.
class FailedTries final {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  FailedTries(int limit, std::chrono::seconds window, Clock clock = std::chrono::steady_clock::now,
              std::size_t maxClients = 100000);

  // Seconds until the address may try again, or 0 when it may now.
  int BlockedFor(const std::string& clientAddress);
  void Note(const std::string& clientAddress);

 private:
  struct Window {
    int failures = 0;
    std::chrono::steady_clock::time_point started;
  };

  int limit_;
  std::chrono::seconds window_;
  Clock clock_;
  std::size_t maxClients_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace rankserver
