#include "game/Main.h"
#include "platform/core/Engine.h"

// The battle controller's review request: the battle-end page starts it.
namespace game {

platform::Routine Main::GetRewiew() {
  platform::StoreServices* store = GetEngine().Store();
  if (!store) co_return;
  _reviewManager = store->review.CreateManager();
  // The operations live in this frame; the waits only look at them. The
  // waits are named, not temporaries: g++ 12 mishandles a temporary awaiter
  // with a destructor inside co_await.
  const auto request = _reviewManager->RequestReviewFlow();
  platform::WaitUntil requestDone{[op = request.get()] { return op->IsDone(); }};
  co_await requestDone;
  // No retry and no fallback to the store page: the request was a one-off.
  if (request->Error() != platform::review::ReviewErrorCode::NoError || !request->GetResult())
    co_return;

  _playReviewInfo = *request->GetResult();
  const auto launch = _reviewManager->LaunchReviewFlow(*_playReviewInfo);
  platform::WaitUntil launchDone{[op = launch.get()] { return op->IsDone(); }};
  co_await launchDone;
  // Whether the player reviewed is not ours to know.
  _playReviewInfo.reset();
}

}  // namespace game
