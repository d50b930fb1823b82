#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/cloud/RemoteTransport.h"
#include "platform/cloud/SaveCredentials.h"

namespace platform::remote {

// The steps a request to a server that verifies saves may need before it
// goes, shared by the ranking's store and the save transfer: the install's
// registration (POST /v1/installs) and the parts of a journal too long to go
// with one request (POST /v1/installs/journal). Answers reach the
// credentials and `then` on the main thread, through `post`.
class VerifiedRequests {
 public:
  using Post = std::function<void(std::function<void()>)>;
  VerifiedRequests(Transport& transport, std::string basePath, SaveCredentials& credentials,
                   Post post)
      : transport_(transport),
        basePath_(std::move(basePath)),
        credentials_(credentials),
        post_(std::move(post)) {}

  // Registers the install; `then` gets why not, or none once it has its key.
  void Register(std::function<void(std::optional<CloudError> error)> then);
  // Sends the leading parts of the journal, one after another; `then` gets
  // the answer that was not taken, or none once the rest fits one request.
  // Called on the main thread.
  void SendLeadingParts(std::function<void(std::optional<Answer> refused)> then);

 private:
  Transport& transport_;
  std::string basePath_;
  SaveCredentials& credentials_;
  Post post_;
};

}  // namespace platform::remote
