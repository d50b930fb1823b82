#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/Threads.h"

namespace platform {

// One thread that writes the stores' files, so a frame never waits for the
// disk's sync. Writes run one at a time in the order they were handed in,
// which keeps a later state from landing before an earlier one. Whoever
// owns a write's data waits for it with Drain before letting the data go;
// the writer drains itself as it goes, so the process ends only after every
// write it was given. A build without threads writes at once instead.
class FlushWriter {
 public:
  FlushWriter();
  ~FlushWriter();
  FlushWriter(const FlushWriter&) = delete;
  FlushWriter& operator=(const FlushWriter&) = delete;

  // Runs `write` on the writer thread after every write handed in before it.
  void Post(std::function<void()> write);
  // Returns once every write handed in so far has run.
  void Drain();

 private:
#if SOLMEA_HAS_THREADS
  void Work();
#endif

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> writes_;
#if SOLMEA_HAS_THREADS
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last, so it starts once the rest is in place
#endif
};

}  // namespace platform
