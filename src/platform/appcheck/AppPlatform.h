#pragma once

#include <functional>
#include <string>

namespace platform {

class MainThreadQueue;

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableMissing,
  UnavailableOther
};

// The app platform's default app, which services of the platform hang off.
struct AppInstance {
  std::string name = "[DEFAULT]";
};

// The app platform that the store services rely on: a check that what they
// need is present, and the default app once it is. The check's answer may
// come on another thread, so its continuation must not touch game state.
class AppPlatform {
 public:
  virtual ~AppPlatform() = default;
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual const AppInstance& DefaultInstance() = 0;
};

// Our own platform has everything with it: the check answers "available"
// on the next frame.
class LocalAppPlatform final : public AppPlatform {
 public:
  explicit LocalAppPlatform(MainThreadQueue& queue) : queue_(queue) {}

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  const AppInstance& DefaultInstance() override { return instance_; }

  int Checks() const { return checks_; }

 private:
  MainThreadQueue& queue_;
  AppInstance instance_;
  int checks_ = 0;
};

}  // namespace platform
