#include "platform/scene/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/FieldBinder.h"
#include "support/EngineHarness.h"

namespace {

// Starts a routine on Start that notes its progress.
class Waiter : public platform::Component {
 public:
  static inline std::vector<std::string>* notes = nullptr;
  static inline bool ready = false;

  void Start() override { StartRoutine(Run()); }

 private:
  platform::Routine Run() {
    notes->push_back("begin");
    co_await platform::NextFrame{};
    notes->push_back("next frame");
    co_await platform::WaitSeconds{0.5f};
    notes->push_back("half a second");
    co_await platform::WaitUntil{[] { return ready; }};
    notes->push_back("ready");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  RoutineTest() {
    Waiter::notes = &notes;
    Waiter::ready = false;
    harness.Registry().Register<Waiter>("Waiter");
    harness.AddAndLoad("Wait",
                       R"({"objects": [{"name": "W", "components": [{"type": "Waiter"}]}]})");
  }
  ~RoutineTest() override { Waiter::notes = nullptr; }

  std::vector<std::string> notes;
  testsupport::EngineHarness harness;
};

TEST_F(RoutineTest, WaitsAcrossFramesUntilEachConditionHolds) {
  EXPECT_EQ(notes, (std::vector<std::string>{"begin"}))
      << "a routine runs at once up to its first wait";
  harness.Tick();
  EXPECT_EQ(notes.back(), "next frame");
  for (int i = 0; i < 3; ++i) harness.Tick(0.125f);
  EXPECT_EQ(notes.back(), "next frame") << "0.375 s is not yet half a second";
  harness.Tick(0.125f);
  EXPECT_EQ(notes.back(), "half a second");
  harness.Tick();
  harness.Tick();
  EXPECT_EQ(notes.size(), 3u);
  Waiter::ready = true;
  harness.Tick();
  EXPECT_EQ(notes.back(), "ready");
}

TEST_F(RoutineTest, EndsWhenItsObjectIsHiddenOrDestroyed) {
  harness.Tick();
  harness.Scenes().Find("W")->SetActive(false);
  harness.Scenes().Find("W")->SetActive(true);
  for (int i = 0; i < 10; ++i) harness.Tick(0.1f);
  EXPECT_EQ(notes.back(), "next frame") << "hiding the object ended the routine";

  harness.Scenes().Destroy(*harness.Scenes().Find("W"));
  Waiter::ready = true;
  harness.Tick();  // nothing may resume a destroyed component's routine
  EXPECT_EQ(notes.back(), "next frame");
}

}  // namespace
