#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace rankserver {

// One save waiting for its group: a create when objectId is none. The
// caller owns it and waits on it; the writer fills in the answer.
struct PendingSave {
  const std::string* objectId = nullptr;
  const std::string* name = nullptr;
  double score = 0;
  std::string createdId;
  bool updated = false;
  std::exception_ptr error;
  std::binary_semaphore done{0};
};

// Group commit for a store with a single writer: one thread takes all the
// saves waiting at that moment (up to a limit), runs them as one transaction
// and then releases each of them, so many clients share one commit. Only
// the members of a finished group are woken, not every waiting client.
class SqliteGroupCommit final {
 public:
  // Runs a group as one transaction; a throw fails every member.
  using RunGroup = std::function<void(const std::vector<PendingSave*>&)>;

  SqliteGroupCommit(RunGroup runGroup, std::size_t maxGroup);
  // Runs the saves still queued, then stops the thread.
  ~SqliteGroupCommit();
  SqliteGroupCommit(const SqliteGroupCommit&) = delete;
  SqliteGroupCommit& operator=(const SqliteGroupCommit&) = delete;

  // Returns once the group holding the save has committed or failed.
  void Submit(PendingSave& save);

 private:
  void Loop();

  RunGroup runGroup_;
  std::size_t maxGroup_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<PendingSave*> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rankserver
