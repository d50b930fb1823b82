#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/cloud/CloudStore.h"

namespace ranking {

// The answer of one store operation, shared between the callback that fills
// it and the routine that waits for it: whichever of the two goes first (the
// scene may close meanwhile), the other never touches freed memory.
struct FindReply {
  bool done = false;
  std::optional<platform::CloudError> error;
  std::vector<platform::CloudObject> found;
};

struct SaveReply {
  bool done = false;
  std::optional<platform::CloudError> error;
};

// Issues the operation; with no store at all the reply is an error at once.
inline std::shared_ptr<FindReply> IssueFind(platform::CloudStore* store,
                                            const platform::CloudQuery& query) {
  auto reply = std::make_shared<FindReply>();
  if (!store) {
    reply->error = platform::CloudError{platform::CloudError::Kind::Unavailable, "no data store"};
    reply->done = true;
    return reply;
  }
  store->Find(query, [reply](const std::optional<platform::CloudError>& error,
                             std::vector<platform::CloudObject> found) {
    reply->error = error;
    reply->found = std::move(found);
    reply->done = true;
  });
  return reply;
}

inline std::shared_ptr<SaveReply> IssueSave(platform::CloudStore* store,
                                            std::shared_ptr<platform::CloudObject> object) {
  auto reply = std::make_shared<SaveReply>();
  if (!store) {
    reply->error = platform::CloudError{platform::CloudError::Kind::Unavailable, "no data store"};
    reply->done = true;
    return reply;
  }
  store->Save(std::move(object), [reply](const std::optional<platform::CloudError>& error) {
    reply->error = error;
    reply->done = true;
  });
  return reply;
}

}  // namespace ranking
