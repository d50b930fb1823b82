#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Brings the outside services' callbacks onto the main thread. A service may
// post from any thread; the engine runs what is due at the start of each
// frame, so a callback runs between steps like a button handler and the game
// needs no locks. A delay counted in frame time lets a local service answer
// "later", the way a network service would.
class MainThreadQueue {
 public:
  void Post(std::function<void()> callback, float delaySeconds = 0.0f);

  // Adds the frame's time and runs, in order, every callback that is due.
  // Callbacks posted while these run wait at least for the next frame.
  void Drain(float deltaTime);

  std::size_t Pending() const;

 private:
  struct Entry {
    double due;
    std::uint64_t order;
    std::function<void()> callback;
  };

  mutable std::mutex mutex_;
  double now_ = 0.0;
  std::uint64_t nextOrder_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace platform
