#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/CloudObject.h"
#include "platform/cloud/CloudQuery.h"
#include "platform/cloud/MainThreadAnswers.h"

namespace platform {

// A cloud data store of objects with ids and keyed values: counts, finds and
// saves. Every operation answers later, never inside the call: its callback
// runs on the main thread when the engine's frame calls DeliverCallbacks, so
// game code never needs a lock, whichever thread did the work.
class CloudStore : public MainThreadAnswers {
 public:
  using CountDone = std::function<void(const std::optional<CloudError>& error, std::int64_t count)>;
  using FindDone =
      std::function<void(const std::optional<CloudError>& error, std::vector<CloudObject> found)>;
  using SaveDone = std::function<void(const std::optional<CloudError>& error)>;

  CloudStore() = default;
  virtual ~CloudStore();
  CloudStore(const CloudStore&) = delete;
  CloudStore& operator=(const CloudStore&) = delete;

  virtual void Count(const CloudQuery& query, CountDone done) = 0;
  virtual void Find(const CloudQuery& query, FindDone done) = 0;
  // Creates the object when it has no id, else updates the object with that
  // id (an id the store does not know is an UnknownObject error). The values
  // are taken at the call; after a creation the object carries its new id by
  // the time done runs.
  virtual void Save(std::shared_ptr<CloudObject> object, SaveDone done) = 0;

  // Whether requests are still being worked on, their answers not yet
  // arrived. Ask this before AnswersWaiting: once no request is being worked
  // on, every answer has arrived and is either waiting or delivered (only
  // the main thread issues requests).
  virtual bool Working() const { return false; }
  // Makes ready ahead of the first request what that request would make
  // (a store on the device opens its file). It may take a while, so it is
  // asked for when nothing moves (Engine::WhenResting).
  virtual void Prepare() {}
  // The origin of the server whose ids this store hands out (ServerOrigin),
  // so an id is only ever sent back there; empty for a store on the device.
  virtual std::string Origin() const { return {}; }
};

}  // namespace platform
