#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/cloud/CloudStore.h"

namespace testsupport {

// Waits for a store's answer as the engine's frames would: delivering
// callbacks until the answer is in, for at most a minute (a store that
// hangs; a loaded machine answers far sooner).
template <class Ready>
void DeliverUntil(platform::CloudStore& store, Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the store did not answer in time");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    store.DeliverCallbacks();
  }
}

struct CountAnswer {
  std::optional<platform::CloudError> error;
  std::int64_t count = -1;
};
struct FindAnswer {
  std::optional<platform::CloudError> error;
  std::vector<platform::CloudObject> found;
};

inline CountAnswer CountNow(platform::CloudStore& store, const platform::CloudQuery& query) {
  auto answer = std::make_shared<std::optional<CountAnswer>>();
  store.Count(query, [answer](const auto& error, std::int64_t count) {
    *answer = CountAnswer{error, count};
  });
  DeliverUntil(store, [&] { return answer->has_value(); });
  return **answer;
}

inline FindAnswer FindNow(platform::CloudStore& store, const platform::CloudQuery& query) {
  auto answer = std::make_shared<std::optional<FindAnswer>>();
  store.Find(query, [answer](const auto& error, std::vector<platform::CloudObject> found) {
    *answer = FindAnswer{error, std::move(found)};
  });
  DeliverUntil(store, [&] { return answer->has_value(); });
  return **answer;
}

inline std::optional<platform::CloudError> SaveNow(platform::CloudStore& store,
                                                   std::shared_ptr<platform::CloudObject> object) {
  auto answer = std::make_shared<std::optional<std::optional<platform::CloudError>>>();
  store.Save(std::move(object), [answer](const auto& error) { *answer = error; });
  DeliverUntil(store, [&] { return answer->has_value(); });
  return **answer;
}

inline std::shared_ptr<platform::CloudObject> HiScore(const std::string& name, double score,
                                                      std::optional<std::string> id = {}) {
  auto object = std::make_shared<platform::CloudObject>("HiScore");
  object->SetObjectId(std::move(id));
  object->Set("name", name);
  object->Set("score", score);
  return object;
}

}  // namespace testsupport
