#pragma once

#include <string>
#include <vector>

#include "platform/core/ChildProcess.h"
#include "platform/links/LinkOpener.h"

namespace platform {

// Hands an address to the desktop's standard opener (xdg-open), started
// without a shell with the address as its one argument. The opener may keep
// running (it can become the browser), so it is not waited for; ended ones
// are collected on the next launch and when this goes away.
class DesktopLinkLauncher final : public LinkLauncher {
 public:
  explicit DesktopLinkLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~DesktopLinkLauncher() override;

  bool Launch(const std::string& address) override;

 private:
  void CollectEnded();

  std::string program_;
  std::vector<ChildProcess> running_;
};

// Keeps the addresses instead of opening them (and logs them), for runs
// without a desktop and for tests.
class RecordedLinkLauncher final : public LinkLauncher {
 public:
  bool Launch(const std::string& address) override;
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace platform
