#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/FieldBinder.h"
#include "platform/ui/Button.h"
#include "support/EngineHarness.h"

namespace {

using platform::Component;
using platform::GameObject;
using platform::LoadMode;

std::vector<std::string>* journal = nullptr;

// Writes every step it receives into the journal as "object.Step".
class Recorder : public Component {
 public:
  void Describe(platform::FieldBinder& b) override {
    b.Handler("Load" + Object().Name(), [this] { Note("Handler"); });
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update(float) override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* step) {
    if (journal) journal->push_back(Object().Name() + "." + step);
  }
};

// Shows the object named in its field at its first update.
class Shower : public Component {
 public:
  void Describe(platform::FieldBinder& b) override { b.Object("target", target); }
  void Update(float) override {
    if (target && !target->ActiveSelf()) target->SetActive(true);
  }
  GameObject* target = nullptr;
};

// Writes its start and each preparation for drawing into the journal.
class DrawRecorder : public Component {
 public:
  void Start() override { journal->push_back(Object().Name() + ".Start"); }
  void PrepareDraw() override { journal->push_back(Object().Name() + ".PrepareDraw"); }
};

class SceneManagerTest : public ::testing::Test {
 protected:
  SceneManagerTest() {
    journal = &events;
    harness.Registry().Register<Recorder>("Recorder");
    harness.Registry().Register<Shower>("Shower");
    harness.Registry().Register<DrawRecorder>("DrawRecorder");
  }
  ~SceneManagerTest() override { journal = nullptr; }

  std::vector<std::string> Take() { return std::exchange(events, {}); }

  std::vector<std::string> events;
  testsupport::EngineHarness harness;
};

constexpr const char* TwoObjects = R"({
  "objects": [
    {"name": "A", "components": [{"type": "Recorder"}]},
    {"name": "Hidden", "active": false, "children": [
      {"name": "B", "components": [{"type": "Recorder"}]}
    ]}
  ]
})";

TEST_F(SceneManagerTest, StepsRunInEngineOrder) {
  harness.Library().Add("One", TwoObjects);
  harness.Scenes().LoadScene("One");
  EXPECT_TRUE(Take().empty()) << "a load is only a request until the next frame";

  harness.Tick();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update"}));

  // A hidden object wakes when it is shown and starts on the next frame.
  harness.Scenes().Find("Hidden")->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B.Awake", "B.OnEnable"}));
  harness.Tick();
  EXPECT_EQ(Take(), (std::vector<std::string>{"B.Start", "A.Update", "B.Update"}));

  harness.Scenes().Find("Hidden")->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"B.OnDisable"}));
  EXPECT_FALSE(harness.Scenes().Find("B")->IsShown());
  EXPECT_TRUE(harness.Scenes().Find("B")->ActiveSelf());
}

TEST_F(SceneManagerTest, AwakeOfTheWholeSceneRunsBeforeAnyStart) {
  harness.Library().Add("Pair", R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder"}]},
    {"name": "B", "components": [{"type": "Recorder"}]}]})");
  harness.Scenes().LoadScene("Pair");
  harness.Tick();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                                              "A.Start", "B.Start", "A.Update", "B.Update"}));
}

TEST_F(SceneManagerTest, WhatAStepShowsHasStartedBeforeItIsFirstPreparedForDrawing) {
  // The panel is shown by an update, after the frame's starts: it starts
  // in the same frame, before drawing, and updates from the next one.
  harness.Library().Add("Panel", R"({"objects": [
    {"name": "Switch", "components": [{"type": "Shower", "fields": {"target": "Panel"}}]},
    {"name": "Panel", "active": false, "children": [
      {"name": "Fade", "components": [{"type": "DrawRecorder"}, {"type": "Recorder"}]}]}]})");
  harness.Scenes().LoadScene("Panel");
  harness.Tick();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Fade.Awake", "Fade.OnEnable", "Fade.Start",
                                              "Fade.Start", "Fade.PrepareDraw"}));
  harness.Tick();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Fade.Update", "Fade.PrepareDraw"}));
}

TEST_F(SceneManagerTest, LastSingleLoadOfAStepWinsAndReplacesTheLoadedScenes) {
  harness.Library().Add("First",
                        R"({"objects": [{"name": "F", "components": [{"type": "Recorder"}]}]})");
  harness.Library().Add("Second",
                        R"({"objects": [{"name": "S", "components": [{"type": "Recorder"}]}]})");
  harness.AddAndLoad("Start",
                     R"({"objects": [{"name": "X", "components": [{"type": "Recorder"}]}]})");
  Take();

  harness.Scenes().LoadScene("First");
  harness.Scenes().LoadScene("Second");
  harness.Tick();
  EXPECT_EQ(Take(), (std::vector<std::string>{"X.OnDisable", "X.OnDestroy", "S.Awake", "S.OnEnable",
                                              "S.Start", "S.Update"}));
  ASSERT_EQ(harness.Scenes().LoadedScenes().size(), 1u);
  EXPECT_EQ(harness.Scenes().LoadedScenes()[0]->Name(), "Second");
}

TEST_F(SceneManagerTest, AdditiveLoadsStackAndUnloadRemovesOnlyThatScene) {
  harness.Library().Add("Over", R"({"objects": [{"name": "O"}]})");
  harness.AddAndLoad("Under", R"({"objects": [{"name": "U"}]})");
  harness.Scenes().LoadScene("Over", LoadMode::Additive);
  harness.Tick();
  ASSERT_EQ(harness.Scenes().LoadedScenes().size(), 2u);
  EXPECT_EQ(harness.Scenes().LoadedScenes().back()->Name(), "Over");

  harness.Scenes().UnloadScene("Over");
  EXPECT_NE(harness.Scenes().Find("O"), nullptr) << "unloading waits for the next frame";
  harness.Tick();
  EXPECT_EQ(harness.Scenes().Find("O"), nullptr);
  EXPECT_NE(harness.Scenes().Find("U"), nullptr);
}

TEST_F(SceneManagerTest, KeptObjectsSurviveLoadsAndDestroyedOnesGoAtFrameEnd) {
  harness.Library().Add("Next", R"({"objects": []})");
  harness.AddAndLoad("Start", R"({"objects": [
    {"name": "Keeper", "components": [{"type": "Recorder"}]},
    {"name": "Doomed", "components": [{"type": "Recorder"}]}]})");
  Take();
  GameObject* keeper = harness.Scenes().Find("Keeper");
  harness.Scenes().KeepAcrossLoads(*keeper);

  harness.Scenes().Destroy(*harness.Scenes().Find("Doomed"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"Doomed.OnDisable", "Doomed.OnDestroy"}));
  EXPECT_EQ(harness.Scenes().Find("Doomed"), nullptr);

  harness.Scenes().LoadScene("Next");
  harness.Tick();
  EXPECT_EQ(harness.Scenes().Find("Keeper"), keeper);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Keeper.Update"}));
}

TEST_F(SceneManagerTest, HandlersAreFoundFromTheTopSceneDown) {
  harness.AddAndLoad("Base",
                     R"({"objects": [{"name": "Main", "components": [{"type": "Recorder"}]}]})");
  harness.Library().Add("Top",
                        R"({"objects": [{"name": "Main", "components": [{"type": "Recorder"}]}]})");
  harness.Scenes().LoadScene("Top", LoadMode::Additive);
  harness.Tick();
  Take();
  auto handler = harness.Scenes().FindHandler("LoadMain");
  ASSERT_TRUE(handler);
  handler();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Main.Handler"}));
  EXPECT_FALSE(harness.Scenes().FindHandler("Nobody"));
}

TEST_F(SceneManagerTest, ButtonsShowHideAndCallOnlyWhenPressable) {
  harness.AddAndLoad("Menu", R"({"objects": [
    {"name": "Panel", "active": false},
    {"name": "Target", "components": [{"type": "Recorder"}]},
    {"name": "Open", "button": {"handler": "LoadTarget", "show": ["Panel"], "hide": ["Target"]}}]})");
  Take();
  auto* open = harness.Scenes().Find("Open")->GetComponent<platform::Button>();
  ASSERT_NE(open, nullptr);

  open->SetInteractable(false);
  EXPECT_FALSE(open->Press());
  EXPECT_FALSE(harness.Scenes().Find("Panel")->ActiveSelf());

  open->SetInteractable(true);
  EXPECT_TRUE(open->Press());
  EXPECT_TRUE(harness.Scenes().Find("Panel")->ActiveSelf());
  EXPECT_EQ(Take(), (std::vector<std::string>{"Target.OnDisable", "Target.Handler"}));

  harness.Scenes().Find("Open")->SetActive(false);
  EXPECT_FALSE(open->Press()) << "a hidden button takes no press";
}

TEST_F(SceneManagerTest, TemplatesResolveTheirOwnPartsFirst) {
  harness.AddAndLoad("List", R"({
    "objects": [{"name": "Rows"}, {"name": "Caption", "label": {"text": "outside"}}],
    "templates": [{"name": "Row", "children": [
      {"name": "Caption", "label": {"text": "row"}},
      {"name": "Press", "button": {"show": ["Caption"]}}]}]})");
  platform::Scene& scene = *harness.Scenes().LoadedScenes().front();
  GameObject* rows = scene.Find("Rows");
  GameObject& first = scene.Instantiate("Row", rows);
  scene.Instantiate("Row", rows);
  EXPECT_EQ(rows->Children().size(), 2u);

  GameObject* caption = first.FindInSubtree("Caption");
  caption->SetActive(false);
  first.FindInSubtree("Press")->GetComponent<platform::Button>()->Press();
  EXPECT_TRUE(caption->ActiveSelf()) << "the row's button shows the row's own caption";
}

}  // namespace
