#include "platform/storage/FlushWriter.h"

namespace platform {

#if !SOLMEA_HAS_THREADS
// One thread only: each write runs as it is handed in, which keeps the order.
FlushWriter::FlushWriter() = default;
FlushWriter::~FlushWriter() = default;
void FlushWriter::Post(std::function<void()> write) { write(); }
void FlushWriter::Drain() {}
#else
FlushWriter::FlushWriter() : thread_([this] { Work(); }) {}

FlushWriter::~FlushWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void FlushWriter::Post(std::function<void()> write) {
  {
    std::lock_guard lock(mutex_);
    writes_.push_back(std::move(write));
  }
  wake_.notify_one();
}

void FlushWriter::Drain() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return writes_.empty() && !busy_; });
}

void FlushWriter::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !writes_.empty(); });
    // Stopping still finishes what was handed in: those are the player's saves.
    if (writes_.empty()) return;
    std::function<void()> write = std::move(writes_.front());
    writes_.pop_front();
    busy_ = true;
    lock.unlock();
    write();
    lock.lock();
    busy_ = false;
    if (writes_.empty()) idle_.notify_all();
  }
}

#endif

}  // namespace platform
