#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/cloud/CloudStore.h"
#include "platform/cloud/RemoteAnswers.h"

namespace httplib {
class Client;
}

namespace platform {

// The cloud data store as a client of our ranking server's HTTP JSON API:
// saves are POST (new) and PUT (by id) of an object's values, a find by id
// is a GET of that object, a sorted find is the server's ordered list, and
// a count is its "greater than" count on the score key. Requests run one at
// a time on a worker thread of their own, over one kept-alive connection;
// the answers come back through DeliverCallbacks. Every request ends: a
// watchdog thread cuts one that runs past its time-out as a whole (a server
// may dribble bytes that each come in time) or that is in flight when the
// store closes, and an answer is read no further than the API's answers
// can be long. Once a request cannot reach the server or times out, the
// requests queued before that moment, and those that come within a second
// after it (the ones its failure leads to), fail the same way unsent: a
// dead server then costs one time-out, not one per request. A query the API has no request for
// fails as Refused without a request. Ids travel only in request paths and are never logged.
class RemoteCloudStore final : public CloudStore {
 public:
  struct Timeouts {
    std::chrono::milliseconds connect{3000};
    // The longest wait for more of an answer: under the 5 s in which a dead
    // server's board must say so, as the requests waiting behind a request
    // that timed out end with it.
    std::chrono::milliseconds read{4000};
    std::chrono::milliseconds request{10000};  // the longest a whole request may take
  };
  struct Settings {
    std::string url;  // http://host[:port][/base] or https://...
    Timeouts timeouts{};
  };

  // Throws std::invalid_argument for an address that is not of that form.
  explicit RemoteCloudStore(Settings settings);
  ~RemoteCloudStore() override;

  void Count(const CloudQuery& query, CountDone done) override;
  void Find(const CloudQuery& query, FindDone done) override;
  void Save(std::shared_ptr<CloudObject> object, SaveDone done) override;
  // A request is queued or on its way (its answer is posted before it ends).
  bool Working() const override;

  // Whether url is an address this store can be given.
  static bool IsServerUrl(const std::string& url);

 private:
  using Job = std::function<void(httplib::Client&)>;
  struct QueuedJob {
    std::uint64_t number = 0;
    Job run;
  };

  void Enqueue(Job job);
  void Work();
  void Watch(httplib::Client& client);
  // One request through the worker's client, within the time-outs.
  remote::Answer Exchange(httplib::Client& client, const char* method, const std::string& path,
                          const std::string& body = {});

  Settings settings_;
  std::string origin_;    // scheme://host[:port]
  std::string basePath_;  // "" or "/base"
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
  bool closing_ = false;  // the store is closing: cut what is in flight
  bool watchEnds_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread worker_;
};

}  // namespace platform
