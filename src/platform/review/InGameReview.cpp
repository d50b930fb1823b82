#include "platform/review/InGameReview.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/scene/SceneManager.h"

namespace platform::review {

// What the service and its clients share; clients hold it weakly.
struct InGameReview::Core {
  Core(MainThreadQueue& q, Options o) : queue(q), options(o) {}

  struct Dialog {
    std::uint64_t number;
    std::shared_ptr<ReviewOperation> launch;
    bool opened = false;  // its scene has started
  };

  // A dialog whose scene never came (a scene change in the same step
  // replaced its load) ends as dismissed, so its launch does not hang.
  void DropLostDialog() {
    if (!dialog || dialog->opened || !scenes) return;
    if (!scenes->GetScene(DialogScene) && !scenes->HasPendingRequests()) Finish(dialog->number);
  }

  void Finish(std::uint64_t number) {
    if (!dialog || dialog->number != number) return;
    auto launch = std::move(dialog->launch);
    dialog.reset();
    launch->Complete(ReviewErrorCode::NoError);
  }

  MainThreadQueue& queue;
  Options options;
  SceneManager* scenes = nullptr;
  std::uint64_t nextTicket = 1;
  std::set<std::uint64_t> openTickets;  // issued and not yet used
  std::optional<Dialog> dialog;
  std::uint64_t nextDialog = 1;
  int flowRequests = 0;
  int dialogsShown = 0;
  std::vector<int> ratings;
};

namespace {

class InGameReviewManager final : public ReviewManager {
 public:
  explicit InGameReviewManager(std::weak_ptr<InGameReview::Core> core) : core_(std::move(core)) {}

  std::shared_ptr<const ReviewOperation> RequestReviewFlow() override {
    auto operation = std::make_shared<ReviewOperation>();
    auto core = core_.lock();
    if (!core) {
      operation->Complete(ReviewErrorCode::ServiceUnavailable);
      return operation;
    }
    ++core->flowRequests;
    const bool fails = core->options.failRequests;
    std::weak_ptr<InGameReview::Core> weak = core;
    core->queue.Post(
        [weak, operation, fails] {
          auto live = weak.lock();
          if (!live || fails) {
            operation->Complete(ReviewErrorCode::ServiceUnavailable);
            return;
          }
          const std::uint64_t ticket = live->nextTicket++;
          live->openTickets.insert(ticket);
          operation->Complete(ReviewErrorCode::NoError, ReviewInfo{ticket});
        },
        core->options.requestSeconds);
    return operation;
  }

  std::shared_ptr<const ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override {
    auto operation = std::make_shared<ReviewOperation>();
    auto core = core_.lock();
    if (!core || !core->scenes) {
      operation->Complete(ReviewErrorCode::ServiceUnavailable);
      return operation;
    }
    core->DropLostDialog();
    // A ticket opens one dialog, and only one dialog is open at a time.
    if (core->openTickets.erase(info.ticket) == 0 || core->dialog) {
      operation->Complete(ReviewErrorCode::InvalidRequest);
      return operation;
    }
    core->dialog = InGameReview::Core::Dialog{core->nextDialog++, operation};
    ++core->dialogsShown;
    core->scenes->LoadScene(InGameReview::DialogScene, LoadMode::Additive);
    return operation;
  }

 private:
  std::weak_ptr<InGameReview::Core> core_;
};

}  // namespace

InGameReview::InGameReview(MainThreadQueue& queue, Options options)
    : core_(std::make_shared<Core>(queue, options)) {}

InGameReview::~InGameReview() = default;

void InGameReview::Attach(SceneManager& scenes) { core_->scenes = &scenes; }

void InGameReview::SetFailRequests(bool failRequests) {
  core_->options.failRequests = failRequests;
}

std::unique_ptr<ReviewManager> InGameReview::CreateManager() {
  return std::make_unique<InGameReviewManager>(core_);
}

int InGameReview::FlowRequests() const { return core_->flowRequests; }
int InGameReview::DialogsShown() const { return core_->dialogsShown; }
const std::vector<int>& InGameReview::Ratings() const { return core_->ratings; }

std::optional<std::uint64_t> InGameReview::OpenDialog() const {
  if (!core_->dialog) return std::nullopt;
  return core_->dialog->number;
}

void InGameReview::DialogStarted(std::uint64_t dialog) {
  if (core_->dialog && core_->dialog->number == dialog) core_->dialog->opened = true;
}

void InGameReview::Rate(std::uint64_t dialog, int stars) {
  if (!core_->dialog || core_->dialog->number != dialog || stars < 1 || stars > 5) return;
  core_->ratings.push_back(stars);
  LogInfo("review: rated " + std::to_string(stars) + " of 5");
  // The dialog thanks the player and closes itself.
  core_->Finish(dialog);
}

void InGameReview::Dismiss(std::uint64_t dialog) {
  if (!core_->dialog || core_->dialog->number != dialog) return;
  core_->Finish(dialog);
  if (core_->scenes && core_->scenes->GetScene(DialogScene))
    core_->scenes->UnloadScene(DialogScene);
}

}  // namespace platform::review
