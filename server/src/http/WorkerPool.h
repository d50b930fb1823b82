#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rankserver {

// A fixed number of threads running tasks in the order they come. The HTTP
// front's event threads must never wait on the store; the waits happen
// here, and many saves waiting at once is what lets them share a commit.
class WorkerPool final {
 public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();  // runs the tasks already queued, then ends
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Post(std::function<void()> task);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace rankserver
