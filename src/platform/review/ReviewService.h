#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace platform::review {

enum class ReviewErrorCode { NoError, ServiceUnavailable, InvalidRequest };

// The ticket for one review dialog, handed out by a successful flow request.
struct ReviewInfo {
  std::uint64_t ticket = 0;
};

// An operation of the review service that finishes on a later frame. A
// routine waits until IsDone, then reads the error and, for a flow request,
// the ticket.
class ReviewOperation {
 public:
  bool IsDone() const { return done_; }
  ReviewErrorCode Error() const { return error_; }
  const std::optional<ReviewInfo>& GetResult() const { return result_; }

  // For the service: finishes the operation once; later calls change nothing.
  void Complete(ReviewErrorCode error, std::optional<ReviewInfo> result = std::nullopt) {
    if (done_) return;
    done_ = true;
    error_ = error;
    result_ = result;
  }

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  std::optional<ReviewInfo> result_;
};

// A client of the in-app review service, in the shape of the common store
// ones: ask for a review flow, and launch the dialog with its ticket. Whether
// the player then reviews is not told.
class ReviewManager {
 public:
  virtual ~ReviewManager() = default;
  virtual std::shared_ptr<const ReviewOperation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual std::unique_ptr<ReviewManager> CreateManager() = 0;
};

}  // namespace platform::review
