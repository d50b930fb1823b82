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

namespace httplib {
class Client;
}

namespace platform {

// The cloud data store as a client of our ranking server's HTTP JSON API:
// saves are POST (new) and PUT (by id) of an object's values, a find by id
// is a GET of that object, a sorted find is the server's ordered list, and
// a count is its "greater than" count on the score key. Requests run one at
// a time on a worker thread of their own, with connect and read time-outs,
// over one kept-alive connection; the answers come back through
// DeliverCallbacks. A query the API has no request for fails as Refused
// without a request. Ids travel only in request paths and are never logged.
class RemoteCloudStore final : public CloudStore {
 public:
  struct Settings {
    std::string url;  // http://host[:port][/base] or https://...
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds readTimeout{5000};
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

  void Enqueue(Job job);
  void Work();

  Settings settings_;
  std::string origin_;    // scheme://host[:port]
  std::string basePath_;  // "" or "/base"
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool running_ = false;  // the worker is on a job taken from jobs_
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace platform
