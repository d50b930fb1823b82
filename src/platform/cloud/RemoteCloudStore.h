#pragma once

#include <memory>
#include <string>

#include "platform/cloud/CloudStore.h"
#include "platform/cloud/RemoteTransport.h"
#include "platform/cloud/SaveCredentials.h"
#include "platform/cloud/VerifiedRequests.h"

namespace platform {

// The cloud data store as a client of our ranking server's HTTP JSON API:
// saves are POST (new) and PUT (by id) of an object's values, a find by id
// is a GET of that object, a sorted find is the server's ordered list, and
// a count is its "greater than" count on the score key. The requests go
// through this build's transport (remote::Transport: one at a time, each
// within its time-outs, a dead server failing fast), and every answer is
// checked (RemoteAnswers) before it is delivered through DeliverCallbacks.
// A query the API has no request for fails as Refused without a request.
// Ids travel only in request paths and are never logged.
class RemoteCloudStore final : public CloudStore {
 public:
  using Timeouts = remote::Timeouts;
  struct Settings {
    std::string url;  // http://host[:port][/base] or https://...
    Timeouts timeouts{};
    // For a server that verifies saves; none for the plain API.
    SaveCredentials* credentials = nullptr;
  };

  // Throws std::invalid_argument for an address that is not of that form.
  explicit RemoteCloudStore(Settings settings);
  ~RemoteCloudStore() override;

  void Count(const CloudQuery& query, CountDone done) override;
  void Find(const CloudQuery& query, FindDone done) override;
  void Save(std::shared_ptr<CloudObject> object, SaveDone done) override;
  // A request is queued or on its way (its answer is posted before it ends).
  bool Working() const override;
  std::string Origin() const override { return origin_; }

  // Whether url is an address this store can be given.
  static bool IsServerUrl(const std::string& url);

 private:
  // The save, verified (with the install's credentials) or plain.
  void SaveAs(std::shared_ptr<CloudObject> object, SaveDone done, bool verified);
  // Registers the install, then saves verified.
  void Register(std::shared_ptr<CloudObject> object, SaveDone done);

  std::string basePath_;  // "" or "/base"
  std::string origin_;    // ServerOrigin of the address
  SaveCredentials* credentials_ = nullptr;
  // With credentials: the registration and the journal's leading parts.
  std::unique_ptr<remote::VerifiedRequests> verified_;
  // Last: it may still be answering while it closes, into the queue above.
  std::unique_ptr<remote::Transport> transport_;
};

}  // namespace platform
