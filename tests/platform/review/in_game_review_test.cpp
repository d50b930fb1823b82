// Our in-app review service: a flow request that answers later with a
// ticket or an error, and a dialog that each ticket opens once and that
// finishes its launch however it goes away.
#include "platform/review/InGameReview.h"

#include <gtest/gtest.h>

#include "platform/core/MainThreadQueue.h"
#include "platform/review/ReviewDialog.h"
#include "support/EngineHarness.h"

namespace {

using platform::review::InGameReview;
using platform::review::ReviewErrorCode;
using platform::review::ReviewOperation;

constexpr float Frame = 1.0f / 60.0f;

constexpr const char* DialogData = R"({
  "objects": [
    {"name": "Full1", "active": false}, {"name": "Full2", "active": false},
    {"name": "Full3", "active": false}, {"name": "Full4", "active": false},
    {"name": "Full5", "active": false}, {"name": "Thanks", "active": false},
    {"name": "Choice"},
    {"name": "Controller", "components": [{"type": "ReviewDialog", "fields": {
        "FullStars": ["Full1", "Full2", "Full3", "Full4", "Full5"],
        "Thanks": "Thanks", "Choice": "Choice"}}]}]
})";

class InGameReviewTest : public ::testing::Test {
 protected:
  InGameReviewTest() : review(queue, {false, 0.2f}) {
    platform::review::RegisterReviewComponents(harness.Registry(), review);
    harness.Library().Add(InGameReview::DialogScene, DialogData);
    harness.AddAndLoad("Game", R"({"objects": [{"name": "GameScreen"}]})");
    review.Attach(harness.Scenes());
  }

  void Run(float seconds) {
    for (float t = 0.0f; t < seconds; t += Frame) {
      queue.Drain(Frame);
      harness.Tick(Frame);
    }
  }
  bool DialogOpen() { return harness.Scenes().GetScene(InGameReview::DialogScene) != nullptr; }

  // A launch of a fresh ticket, with the dialog open.
  std::shared_ptr<const ReviewOperation> OpenDialog(platform::review::ReviewManager& manager) {
    auto request = manager.RequestReviewFlow();
    Run(0.3f);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), ReviewErrorCode::NoError);
    auto launch = manager.LaunchReviewFlow(*request->GetResult());
    Run(0.05f);
    EXPECT_TRUE(DialogOpen());
    EXPECT_FALSE(launch->IsDone());
    return launch;
  }

  platform::MainThreadQueue queue;
  testsupport::EngineHarness harness;
  InGameReview review;
};

TEST_F(InGameReviewTest, RequestAnswersLaterWithATicketOrAnError) {
  auto manager = review.CreateManager();
  auto ok = manager->RequestReviewFlow();
  EXPECT_FALSE(ok->IsDone());
  Run(0.3f);
  ASSERT_TRUE(ok->IsDone());
  EXPECT_EQ(ok->Error(), ReviewErrorCode::NoError);
  EXPECT_TRUE(ok->GetResult());

  review.SetFailRequests(true);
  auto failed = manager->RequestReviewFlow();
  Run(0.3f);
  ASSERT_TRUE(failed->IsDone());
  EXPECT_EQ(failed->Error(), ReviewErrorCode::ServiceUnavailable);
  EXPECT_FALSE(failed->GetResult());
  EXPECT_EQ(review.FlowRequests(), 2);
  EXPECT_EQ(review.DialogsShown(), 0);
}

TEST_F(InGameReviewTest, EveryWayOutOfTheDialogFinishesTheLaunch) {
  struct Case {
    const char* what;
    const char* handler;  // or none: the game changes scene
    std::vector<int> ratings;
  };
  for (const Case& c : {Case{"four stars", "ReviewStar4", {4}}, Case{"not now", "ReviewNotNow", {}},
                        Case{"scene change", nullptr, {}}}) {
    auto manager = review.CreateManager();
    const std::size_t before = review.Ratings().size();
    auto launch = OpenDialog(*manager);
    if (c.handler)
      harness.Scenes().FindHandler(c.handler)();
    else
      harness.Scenes().LoadScene("Game");
    Run(0.05f);
    EXPECT_TRUE(launch->IsDone()) << c.what;
    Run(1.3f);  // a rating is thanked before the dialog closes
    EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError) << c.what;
    EXPECT_FALSE(DialogOpen()) << c.what;
    EXPECT_EQ(std::vector<int>(review.Ratings().begin() + before, review.Ratings().end()),
              c.ratings)
        << c.what;
  }
}

// The stars start empty; a rating fills the chosen star and those before
// it, hides the choice, thanks the player and closes the dialog a moment
// later. Further taps change nothing.
TEST_F(InGameReviewTest, ARatingFillsItsStarsAndIsThanked) {
  auto manager = review.CreateManager();
  OpenDialog(*manager);
  const auto shown = [&](const char* name) { return harness.Scenes().Find(name)->IsShown(); };
  const auto filled = [&] {
    std::vector<bool> stars;
    for (const char* star : {"Full1", "Full2", "Full3", "Full4", "Full5"})
      stars.push_back(shown(star));
    return stars;
  };
  EXPECT_EQ(filled(), std::vector<bool>(5, false));
  EXPECT_FALSE(shown("Thanks"));
  harness.Scenes().FindHandler("ReviewStar3")();
  EXPECT_EQ(filled(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_TRUE(shown("Thanks"));
  EXPECT_FALSE(shown("Choice"));
  harness.Scenes().FindHandler("ReviewStar5")();
  harness.Scenes().FindHandler("ReviewNotNow")();
  EXPECT_EQ(review.Ratings(), std::vector<int>{3});
  Run(1.0f);
  EXPECT_TRUE(DialogOpen()) << "the thanks stays a moment";
  Run(0.3f);
  EXPECT_FALSE(DialogOpen());
}

TEST_F(InGameReviewTest, ATicketOpensOneDialog) {
  auto manager = review.CreateManager();
  auto request = manager->RequestReviewFlow();
  Run(0.3f);
  const auto ticket = *request->GetResult();
  auto first = manager->LaunchReviewFlow(ticket);
  Run(0.05f);
  harness.Scenes().FindHandler("ReviewNotNow")();
  Run(0.05f);
  auto again = manager->LaunchReviewFlow(ticket);
  EXPECT_TRUE(again->IsDone());
  EXPECT_EQ(again->Error(), ReviewErrorCode::InvalidRequest);
  auto unknown = manager->LaunchReviewFlow({12345});
  EXPECT_EQ(unknown->Error(), ReviewErrorCode::InvalidRequest);
  Run(0.05f);
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(review.DialogsShown(), 1);
}

}  // namespace
