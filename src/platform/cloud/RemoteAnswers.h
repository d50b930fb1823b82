#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/CloudObject.h"
#include "platform/cloud/CloudQuery.h"

namespace httplib {
class Result;
}

namespace platform {

// What the answers of our ranking server mean to the remote store, one
// function per request it makes: the HTTP result (or the failure to get one)
// in, the store's error or values out. Kept apart from the requests so that
// any answer, however malformed, can be read without a server.
struct CountAnswer {
  std::optional<CloudError> error;
  std::int64_t count = 0;
};

struct FindAnswer {
  std::optional<CloudError> error;
  std::vector<CloudObject> found;
};

struct SaveAnswer {
  std::optional<CloudError> error;
  std::string newId;  // the id the server gave, after a save without error
};

// GET .../count?scoreGreaterThan=X
CountAnswer ReadCountAnswer(const httplib::Result& result);
// GET .../objects/ID: an unknown id is a find that matched nothing.
FindAnswer ReadObjectAnswer(const httplib::Result& result, const std::string& className);
// GET .../objects?order=...
FindAnswer ReadListAnswer(const httplib::Result& result, const std::string& className);
// POST .../objects (creating) or PUT .../objects/ID.
SaveAnswer ReadSaveAnswer(const httplib::Result& result, bool creating);

}  // namespace platform
