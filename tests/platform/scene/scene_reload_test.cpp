// A scene loaded again from the same data is built into the objects of the
// load before. Whatever the game did to those objects in between, the
// reload must give the scene a fresh load gives, with the same steps in
// the same order as a load of other data, and leave kept objects alone.
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/FieldBinder.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LineBreakText.h"
#include "support/EngineHarness.h"

namespace {

using platform::Button;
using platform::GameObject;
using platform::Label;

std::vector<std::string>* journal = nullptr;

// Notes its steps as "object.Step"; a kind that is not reused.
class Recorder final : public platform::Component {
 public:
  void Describe(platform::FieldBinder& b) override {
    b.Handler("Press" + Object().Name(), [this] { Note("Handler"); });
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* step) {
    if (journal) journal->push_back(Object().Name() + "." + step);
  }
};

constexpr const char* Battle = R"({
  "objects": [
    {"name": "Root", "components": [{"type": "Recorder"}], "children": [
      {"name": "Title", "box": [10, 20, 400, 80], "color": "#102030",
       "label": {"text": "Hello", "size": 30, "align": "left", "color": "#FFEEDD"}},
      {"name": "Menu", "active": false, "box": [0, 100, 300, 400],
       "components": [{"type": "VerticalLayout", "fields": {"spacing": 4}}, {"type": "Mask"}],
       "children": [
         {"name": "Row", "box": [0, 0, 300, 40], "image": "ui/panel.svg",
          "label": {"text": "Row one", "valign": "top"}}
       ]},
      {"name": "Go", "box": [0, 500, 200, 60], "label": {"text": "Go"},
       "button": {"handler": "PressRoot", "show": ["Menu"], "hide": ["Title"], "keys": ["Enter"]}},
      {"name": "Lines", "box": [0, 600, 120, 300],
       "components": [{"type": "Label", "fields": {"text": "ながい ぶんしょうです。"}},
                      {"type": "LineBreakText"}]}
    ]},
    {"name": "Keep", "label": {"text": "Kept"}}
  ],
  "templates": [{"name": "Extra", "box": [0, 0, 100, 20], "label": {"text": "Added"}}]
})";

std::string PathOf(const GameObject& object) {
  return object.Parent() ? PathOf(*object.Parent()) + "/" + object.Name() : object.Name();
}

void Describe(std::ostream& out, const platform::Layout& l) {
  out << " anchors " << l.anchorMin[0] << ',' << l.anchorMin[1] << ' ' << l.anchorMax[0] << ','
      << l.anchorMax[1] << " pivot " << l.pivot[0] << ',' << l.pivot[1] << " pos " << l.position[0]
      << ',' << l.position[1] << " size " << l.size[0] << ',' << l.size[1] << " colour "
      << int(l.color.r) << ',' << int(l.color.g) << ',' << int(l.color.b) << ',' << int(l.color.a)
      << (l.fill ? " filled" : "") << " image '" << l.image << "'";
}

void Describe(std::ostream& out, Label& label) {
  out << " text '" << label.Text() << "' size " << label.Size() << " align " << label.Align() << ' '
      << label.VerticalAlignment() << " rules " << int(label.Rules()) << " lines";
  for (std::int32_t start : label.LineStarts()) out << ' ' << start;
  const platform::MeshBuilder& mesh = label.Mesh();
  out << " mesh " << mesh.CurrentVertexCount() << '/' << mesh.CurrentIndexCount();
  for (const platform::UIVertex& v : mesh.Vertices())
    out << " (" << v.position.x << ',' << v.position.y << ' ' << v.uv0.x << ',' << v.uv0.y << ' '
        << int(v.color.r) << ',' << int(v.color.g) << ',' << int(v.color.b) << ',' << int(v.color.a)
        << ')';
  for (std::uint32_t i : mesh.Indices()) out << ' ' << i;
}

void Describe(std::ostream& out, const GameObject& object) {
  out << PathOf(object) << (object.ActiveSelf() ? " active" : " inactive")
      << (object.IsShown() ? " shown" : " hidden") << (object.IsDestroyed() ? " destroyed" : "");
  Describe(out, object.GetLayout());
  out << '\n';
  for (const auto& component : object.Components()) {
    const platform::Component& held =
        *component;  // typeid of a plain reference: no call in its operand
    out << "  " << typeid(held).name() << (component->Enabled() ? " on" : " off")
        << (component->IsActiveAndEnabled() ? " active" : "");
    if (auto* label = dynamic_cast<Label*>(component.get())) Describe(out, *label);
    if (auto* button = dynamic_cast<Button*>(component.get())) {
      out << " handler " << button->HandlerName() << (button->CanPress() ? " pressable" : "");
      for (const std::string& key : button->Keys()) out << " key " << key;
    }
    out << '\n';
  }
  for (const auto& child : object.Children()) Describe(out, *child);
}

// Everything a load gives that can be seen from outside, in hierarchy order.
std::string Snapshot(const platform::Scene& scene) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::setprecision(9);
  for (const auto& root : scene.Roots()) Describe(out, *root);
  return out.str();
}

// A game over the battle scene and its twin: the same data under another
// name, which a load builds afresh.
struct Game {
  Game() {
    harness.Registry().Register<Recorder>("Recorder");
    harness.Library().Add("Twin", Battle);
    harness.AddAndLoad("Battle", Battle);
  }
  GameObject& Find(const char* name) { return *harness.Scenes().Find(name); }
  template <class T>
  T& Get(const char* name) {
    return *Find(name).GetComponent<T>();
  }
  platform::Scene& Loaded() { return *harness.Scenes().LoadedScenes().back(); }
  // Loads the scene and runs the frame that applies the load.
  void LoadAndTick(const char* name) {
    harness.Scenes().LoadScene(name);
    harness.Tick();
  }
  testsupport::EngineHarness harness;
};

class SceneReloadTest : public ::testing::Test {
 protected:
  SceneReloadTest() { journal = &steps; }
  ~SceneReloadTest() override { journal = nullptr; }

  std::vector<std::string> steps;
};

// What the game may do to a scene's objects between two loads.
struct Change {
  const char* what;
  std::function<void(Game&)> apply;
  friend void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }
};

const Change Changes[] = {
    {"nothing", [](Game&) {}},
    {"an object destroyed, so every later object comes back in another's place",
     [](Game& game) {
       game.harness.Scenes().Destroy(game.Find("Title"));
       game.harness.Tick();
     }},
    {"objects shown and hidden",
     [](Game& game) {
       game.Find("Menu").SetActive(true);
       game.Find("Root").SetActive(false);
     }},
    {"components switched off, a button disabled",
     [](Game& game) {
       game.Get<Label>("Title").SetEnabled(false);
       game.Get<Button>("Go").SetInteractable(false);
     }},
    {"texts, layouts and rules changed",
     [](Game& game) {
       game.Get<Label>("Title").SetText("A much longer title than the scene's own");
       game.Get<Label>("Row").SetText("");
       game.Get<Label>("Go").SetLineBreakRules(platform::LineBreakRules::Japanese);
       game.Find("Go").GetLayout().position = {5.0f, -7.0f};
       game.Find("Row").GetLayout().image = "ui/other-picture-with-a-long-name.svg";
       game.harness.Tick();
     }},
    {"children and components added at run time",
     [](Game& game) {
       game.Loaded().Instantiate("Extra", &game.Find("Menu"));
       game.Loaded().Instantiate("Extra", nullptr);
       game.Find("Root").AddComponent<Label>(game.harness.Engine()).SetText("On root");
       // A spare button ahead of the scene's own, which then comes back elsewhere.
       game.Find("Title").AddComponent<Button>(game.harness.Engine());
       game.harness.Tick();
     }},
    {"the button pressed",
     [](Game& game) {
       game.Get<Button>("Go").Press();
       game.harness.Tick();
     }},
};

class SceneReloadChanges : public SceneReloadTest, public ::testing::WithParamInterface<Change> {};

TEST_P(SceneReloadChanges, AReloadGivesWhatAFreshLoadGivesInTheSameSteps) {
  // One game reloads its scene, the other loads the twin after the same
  // change: the steps and the scene must not tell them apart.
  Game reloaded;
  Game twinned;
  const std::string fresh = Snapshot(reloaded.Loaded());
  steps.clear();
  GetParam().apply(reloaded);
  reloaded.LoadAndTick("Battle");
  const std::vector<std::string> reloadedSteps = std::exchange(steps, {});
  GetParam().apply(twinned);
  twinned.LoadAndTick("Twin");
  const std::vector<std::string> twinSteps = std::exchange(steps, {});

  EXPECT_EQ(reloadedSteps, twinSteps);
  EXPECT_EQ(Snapshot(reloaded.Loaded()), Snapshot(twinned.Loaded()));
  EXPECT_EQ(Snapshot(reloaded.Loaded()), fresh);
  // And it goes on as a fresh scene: its button presses and calls the handler.
  steps.clear();
  EXPECT_TRUE(reloaded.Get<Button>("Go").Press());
  EXPECT_EQ(steps, std::vector<std::string>{"Root.Handler"});
}

INSTANTIATE_TEST_SUITE_P(Changes, SceneReloadChanges, ::testing::ValuesIn(Changes),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SceneReloadTest, AReloadBuildsIntoTheObjectsOfTheLoadBefore) {
  Game game;
  GameObject* title = &game.Find("Title");
  Label* label = &game.Get<Label>("Title");
  game.LoadAndTick("Battle");
  EXPECT_EQ(&game.Find("Title"), title);
  EXPECT_EQ(&game.Get<Label>("Title"), label);
}

TEST_F(SceneReloadTest, KeptObjectsAreNotTouchedByReloads) {
  Game game;
  GameObject& kept = game.Find("Keep");
  game.harness.Scenes().KeepAcrossLoads(kept);
  Label& keptLabel = *kept.GetComponent<Label>();
  keptLabel.SetText("Still here");
  game.harness.Tick();

  for (int load = 0; load < 2; ++load) game.LoadAndTick("Battle");

  const auto& keptRoots = game.harness.Scenes().KeptObjects().Roots();
  ASSERT_EQ(keptRoots.size(), 1u);
  EXPECT_EQ(keptRoots[0].get(), &kept);
  EXPECT_EQ(kept.GetComponent<Label>(), &keptLabel);
  EXPECT_EQ(keptLabel.Text(), "Still here");
  EXPECT_TRUE(keptLabel.IsActiveAndEnabled());
  EXPECT_FALSE(kept.IsDestroyed());
  // The scene has its own "Keep" again, as a fresh load would.
  GameObject* own = game.Loaded().Find("Keep");
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &kept);
  EXPECT_EQ(own->GetComponent<Label>()->Text(), "Kept");
}

}  // namespace
