#include "platform/appcheck/AppPlatform.h"

#include "platform/core/MainThreadQueue.h"

namespace platform {

void LocalAppPlatform::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  ++checks_;
  if (done) queue_.Post([done = std::move(done)] { done(DependencyStatus::Available); });
}

}  // namespace platform
