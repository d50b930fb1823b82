#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/review/ReviewService.h"

namespace platform {
class MainThreadQueue;
class SceneManager;
}  // namespace platform

namespace platform::review {

// Our own in-app review service: a flow request answers after a short
// latency through the main-thread queue with a ticket (or an error, when
// told to fail), and launching with the ticket opens the dialog scene
// "ReviewDialog" over the game. The launch finishes when the player rates or
// dismisses the dialog, or when a scene change takes it away. Each ticket
// opens one dialog; what the player chose stays inside this service.
class InGameReview final : public ReviewService {
 public:
  static constexpr const char* DialogScene = "ReviewDialog";

  struct Options {
    bool failRequests = false;
    float requestSeconds = 0.2f;
  };

  InGameReview(MainThreadQueue& queue, Options options);
  ~InGameReview() override;
  InGameReview(const InGameReview&) = delete;
  InGameReview& operator=(const InGameReview&) = delete;

  void Attach(SceneManager& scenes);
  void SetFailRequests(bool failRequests);

  std::unique_ptr<ReviewManager> CreateManager() override;

  // What has happened so far.
  int FlowRequests() const;
  int DialogsShown() const;
  const std::vector<int>& Ratings() const;

  // The dialog on screen, for its scene: its number while one is open.
  std::optional<std::uint64_t> OpenDialog() const;
  void DialogStarted(std::uint64_t dialog);
  void Rate(std::uint64_t dialog, int stars);
  void Dismiss(std::uint64_t dialog);

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace platform::review
