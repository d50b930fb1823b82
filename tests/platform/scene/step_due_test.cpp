// How soon the engine needs its next step, for a host that rests while
// nothing moves, and the time it rested through handed back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cloud/CloudStore.h"
#include "platform/core/Engine.h"
#include "platform/core/FixedStepLoop.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "support/EngineHarness.h"

namespace {

using platform::DueNow;
using platform::DueOnEvent;
using platform::StepDue;

constexpr double Step = platform::FixedStepLoop::StepSeconds;

// Nothing of its own to do in a step.
class Still : public platform::Component {};

// An Update that says nothing of when it has work: every step.
class Mover : public platform::Component {
 public:
  void Update(float) override {}
};

// Hides its object when its seconds have run out.
class Countdown : public platform::Component {
 public:
  void Describe(platform::FieldBinder& b) override { b.Float("Seconds", Seconds); }
  void Update(float deltaTime) override {
    Seconds -= deltaTime;
    if (Seconds <= 0.0f) Object().SetActive(false);
  }
  StepDue NextUpdateDue() const override { return std::max(0.0f, Seconds); }
  void Rested(float seconds) override { Seconds -= seconds; }
  float Seconds = 0.0f;
};

// A routine that waits its seconds, then hides the object.
class TimedRoutine : public platform::Component {
 public:
  void Describe(platform::FieldBinder& b) override { b.Float("Seconds", Seconds); }
  void Start() override { StartRoutine(Run()); }
  float Seconds = 0.0f;

 private:
  platform::Routine Run() {
    co_await platform::WaitSeconds{Seconds};
    Object().SetActive(false);
  }
};

// A routine that looks at a condition every step.
class PollingRoutine : public platform::Component {
 public:
  void Start() override { StartRoutine(Run()); }

 private:
  static platform::Routine Run() {
    co_await platform::WaitUntil{[] { return false; }};
  }
};

// An engine over a scene of one object per component, loaded, then one step
// more: the load changed what is drawn, the step after it nothing.
struct Loaded {
  explicit Loaded(const std::vector<std::string>& components) {
    harness.Registry().Register<Still>("Still");
    harness.Registry().Register<Mover>("Mover");
    harness.Registry().Register<Countdown>("Countdown");
    harness.Registry().Register<TimedRoutine>("TimedRoutine");
    harness.Registry().Register<PollingRoutine>("PollingRoutine");
    std::string objects;
    for (std::size_t i = 0; i < components.size(); ++i)
      objects += (i ? "," : "") + std::string(R"({"name": "O)") + std::to_string(i) +
                 R"(", "components": [)" + components[i] + "]}";
    harness.AddAndLoad("S", R"({"objects": [)" + objects + "]}");
    harness.Tick();
  }
  platform::Engine& Engine() { return harness.Engine(); }
  testsupport::EngineHarness harness;
};

const std::string CountdownOfHalfASecond = R"({"type": "Countdown", "fields": {"Seconds": 0.51}})";
const std::string RoutineOfHalfASecond = R"({"type": "TimedRoutine", "fields": {"Seconds": 0.51}})";

TEST(StepDue, TheEarliestThatAnyActivePartNeedsAStep) {
  struct Case {
    const char* what;
    std::vector<std::string> components;
    StepDue due;
  };
  // Two steps have run since the load: the countdown has spent both, the
  // routine (started in the first) only the second.
  for (const Case& c : {
           Case{"nothing with an Update of its own", {R"({"type": "Still"})"}, DueOnEvent},
           Case{"an Update that says nothing",
                {R"({"type": "Still"})", R"({"type": "Mover"})"},
                DueNow},
           Case{"a countdown", {CountdownOfHalfASecond}, 0.51 - 2 * Step},
           Case{"a routine's timed wait", {RoutineOfHalfASecond}, 0.51 - Step},
           Case{"a routine's condition, looked at every step",
                {R"({"type": "PollingRoutine"})"},
                DueNow},
           Case{
               "the earliest of several",
               {R"({"type": "Countdown", "fields": {"Seconds": 2}})",
                R"({"type": "TimedRoutine", "fields": {"Seconds": 0.25}})", R"({"type": "Still"})"},
               0.25 - Step},
       }) {
    Loaded scene(c.components);
    if (c.due == DueOnEvent || c.due == DueNow)
      EXPECT_EQ(scene.Engine().NextStepDue(), c.due) << c.what;
    else
      EXPECT_NEAR(scene.Engine().NextStepDue(), c.due, 1e-6) << c.what;
  }
}

TEST(StepDue, AChangeOrARequestIsFollowedByAStep) {
  Loaded scene({R"({"type": "Still"})"});
  ASSERT_EQ(scene.Engine().NextStepDue(), DueOnEvent);
  // What follows a change (another component's Update) may not have caught
  // up with it yet: one step more, and only then a rest.
  scene.harness.Scenes().Find("O0")->SetActive(false);
  EXPECT_EQ(scene.Engine().NextStepDue(), DueNow) << "a change between steps";
  scene.harness.Tick();
  EXPECT_EQ(scene.Engine().NextStepDue(), DueNow) << "the step that drew the change";
  scene.harness.Tick();
  EXPECT_EQ(scene.Engine().NextStepDue(), DueOnEvent);
  scene.harness.Scenes().LoadScene("S");
  EXPECT_EQ(scene.Engine().NextStepDue(), DueNow) << "a scene load waiting";
}

TEST(StepDue, TimeRestedThroughCountsAsIfStepped) {
  // The same scene stepped all the way, and rested through up to its due
  // time: both countdowns end on the same step, at the same frame time.
  const auto stepsUntilHidden = [](Loaded& scene, int stepped) {
    while (scene.harness.Scenes().Find("O0")->ActiveSelf() ||
           scene.harness.Scenes().Find("O1")->ActiveSelf()) {
      scene.harness.Tick();
      ++stepped;
    }
    return stepped;
  };
  Loaded stepped({CountdownOfHalfASecond, RoutineOfHalfASecond});
  const int allSteps = stepsUntilHidden(stepped, 2);

  Loaded rested({CountdownOfHalfASecond, RoutineOfHalfASecond});
  const StepDue due = rested.Engine().NextStepDue();
  const int restedSteps = static_cast<int>(due / Step) - 1;
  rested.Engine().Rest(restedSteps * Step);
  EXPECT_TRUE(rested.harness.Scenes().Find("O0")->ActiveSelf()) << "rested short of the time due";
  EXPECT_EQ(stepsUntilHidden(rested, 2 + restedSteps), allSteps);
  EXPECT_NEAR(rested.Engine().Time(), stepped.Engine().Time(), 1e-4);
}

// A store whose finds stay out until the test answers them, as a server's
// would while the network carries them.
class HeldStore final : public platform::CloudStore {
 public:
  void Count(const platform::CloudQuery&, CountDone) override {}
  void Find(const platform::CloudQuery&, FindDone done) override {
    held_.push_back(std::move(done));
  }
  void Save(std::shared_ptr<platform::CloudObject>, SaveDone) override {}
  bool Working() const override { return !held_.empty(); }
  void Prepare() override { ++prepared; }
  void Answer() {
    for (auto& done : held_) Post([done = std::move(done)] { done(std::nullopt, {}); });
    held_.clear();
  }
  int prepared = 0;

 private:
  std::vector<FindDone> held_;
};

// Asks the store once and hides its object when the answer has come.
class Asker : public platform::Component {
 public:
  void Start() override { StartRoutine(Run()); }

 private:
  platform::Routine Run() {
    auto answered = std::make_shared<bool>(false);
    GetEngine().Cloud()->Find(platform::CloudQuery("Board"),
                              [answered](const auto&, auto) { *answered = true; });
    platform::WaitForAnswer answer{[answered] { return *answered; }};
    co_await answer;
    Object().SetActive(false);
  }
};

TEST(StepDue, ARequestOutRestsUntilItsAnswerWakesTheHost) {
  HeldStore store;
  testsupport::EngineHarness harness;
  harness.UseCloud(&store);
  harness.Registry().Register<Asker>("Asker");
  harness.AddAndLoad("S", R"({"objects": [{"name": "O", "components": [{"type": "Asker"}]}]})");
  int wakes = 0;
  harness.Engine().SetWake([&wakes] { ++wakes; });
  for (int step = 0; step < 3; ++step) harness.Tick();
  ASSERT_TRUE(store.Working());
  EXPECT_EQ(harness.Engine().NextStepDue(), DueOnEvent) << "the request is out, nothing else moves";
  EXPECT_EQ(wakes, 0);

  store.Answer();
  EXPECT_EQ(wakes, 1) << "the answer wakes a resting host";
  EXPECT_EQ(harness.Engine().NextStepDue(), DueNow) << "its answer waits for a step";
  harness.Tick();
  EXPECT_FALSE(harness.Scenes().Find("O")->ActiveSelf()) << "the routine went on with the answer";
  harness.Engine().SetWake(nullptr);
}

TEST(StepDue, WhatLeadsToTheStoreHasItPreparedAtTheNextRestOnly) {
  HeldStore store;
  testsupport::EngineHarness harness;
  harness.UseCloud(&store);
  harness.AddAndLoad("S", R"({"objects": [
      {"name": "Shown", "components": [{"type": "PrepareCloudStore"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "PrepareCloudStore"}]}]})");
  EXPECT_EQ(store.prepared, 0) << "not in the step that showed it";
  EXPECT_TRUE(harness.Engine().RunRestingWork());
  EXPECT_EQ(store.prepared, 1) << "the hidden one asks for nothing";
  EXPECT_FALSE(harness.Engine().RunRestingWork());
  harness.Scenes().Find("Hidden")->SetActive(true);
  EXPECT_TRUE(harness.Engine().RunRestingWork());
  EXPECT_EQ(store.prepared, 2) << "shown, it asks";
}

}  // namespace
