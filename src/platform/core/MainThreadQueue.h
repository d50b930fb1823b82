#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/StepDue.h"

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
  // How soon a callback is due (StepDue.h): DueOnEvent with none waiting.
  StepDue NextDue() const;
  // Frame time that went by without a step (a resting host): delays count it.
  void Advance(double seconds);
  // Called on every Post, from the posting thread: a resting host wakes.
  void SetWake(std::function<void()> wake);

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
  std::function<void()> wake_;
};

}  // namespace platform
