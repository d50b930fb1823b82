// The queue that brings the outside services' callbacks onto the main thread.
#include "platform/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(MainThreadQueue, RunsCallbacksWhenDueInTheOrderTheyFallDue) {
  platform::MainThreadQueue queue;
  std::vector<std::string> ran;
  queue.Post([&] { ran.push_back("late"); }, 0.5f);
  queue.Post([&] { ran.push_back("first"); });
  queue.Post([&] { ran.push_back("second"); });
  queue.Post([&] { ran.push_back("soon"); }, 0.1f);
  queue.Post([&] { ran.push_back("bad delay"); }, -1.0f);
  EXPECT_TRUE(ran.empty()) << "nothing runs while it is posted";
  queue.Drain(0.2f);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "bad delay", "soon"}));
  queue.Drain(0.2f);
  EXPECT_EQ(ran.size(), 4u);
  queue.Drain(0.2f);
  EXPECT_EQ(ran.back(), "late");
  EXPECT_EQ(queue.Pending(), 0u);
}

TEST(MainThreadQueue, CallbacksPostedWhileDrainingWaitForTheNextFrame) {
  platform::MainThreadQueue queue;
  int depth = 0;
  std::function<void()> again = [&] {
    ++depth;
    queue.Post(again);
  };
  queue.Post(again);
  queue.Drain(1.0f / 60.0f);
  EXPECT_EQ(depth, 1);
  queue.Drain(1.0f / 60.0f);
  EXPECT_EQ(depth, 2);
}

TEST(MainThreadQueue, OtherThreadsMayPost) {
  platform::MainThreadQueue queue;
  int ran = 0;  // touched only by the draining thread
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      for (int i = 0; i < 250; ++i) queue.Post([&] { ++ran; });
    });
  for (auto& poster : posters) poster.join();
  queue.Drain(0.0f);
  EXPECT_EQ(ran, 1000);
}

TEST(MainThreadQueue, SaysWhenItsNextCallbackIsDueAndWakesAHostOnEveryPost) {
  platform::MainThreadQueue queue;
  int wakes = 0;
  queue.SetWake([&] { ++wakes; });
  EXPECT_EQ(queue.NextDue(), platform::DueOnEvent) << "nothing posted";
  bool ran = false;
  queue.Post([&] { ran = true; }, 0.5f);
  EXPECT_EQ(wakes, 1);
  EXPECT_NEAR(queue.NextDue(), 0.5, 1e-6);
  // Time rested through counts toward the delay without running it.
  queue.Advance(0.375);
  EXPECT_NEAR(queue.NextDue(), 0.125, 1e-6);
  EXPECT_FALSE(ran);
  queue.Drain(0.125f);
  EXPECT_TRUE(ran);
  queue.Post([] {});
  EXPECT_EQ(queue.NextDue(), platform::DueNow);
  EXPECT_EQ(wakes, 2);
}

}  // namespace
