#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/cloud/RemoteTransport.h"

namespace httplib {
class Client;
}

namespace platform::remote {

// The desktop's transport: one worker thread over one kept-alive connection
// (cpp-httplib), and a watchdog thread that cuts a request running past its
// time-out as a whole (a server may dribble bytes that each come in time) or
// still in flight when the transport closes. Answers come on the worker.
class HttplibTransport final : public Transport {
 public:
  HttplibTransport(std::string origin, Timeouts timeouts);
  ~HttplibTransport() override;

  void Send(Request request, Done done) override;
  bool Working() const override;

 private:
  struct QueuedJob {
    std::uint64_t number = 0;
    Request request;
    Done done;
  };

  void Work();
  void Watch(httplib::Client& client);
  // One request through the worker's client, within the time-outs.
  Answer Exchange(httplib::Client& client, const Request& request);

  std::string origin_;
  Timeouts timeouts_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<QueuedJob> jobs_;
  std::uint64_t lastQueued_ = 0;
  // Jobs numbered up to this one, or run before deadUntil_, fail as
  // `deadServer_` says, unsent.
  std::uint64_t failThrough_ = 0;
  std::chrono::steady_clock::time_point deadUntil_;
  std::optional<CloudError> deadServer_;
  std::uint64_t current_ = 0;  // the job the worker runs
  bool running_ = false;       // the worker is on a job taken from jobs_
  bool stopping_ = false;
  // The watchdog's view of the request in flight, under watchMutex_.
  std::mutex watchMutex_;
  std::condition_variable watchWake_;
  bool inFlight_ = false;
  bool cut_ = false;      // the watchdog stopped the request in flight
  bool closing_ = false;  // the transport is closing: cut what is in flight
  bool watchEnds_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread worker_;
};

}  // namespace platform::remote
