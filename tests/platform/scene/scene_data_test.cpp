#include "platform/scene/SceneData.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/FieldBinder.h"
#include "platform/ui/Label.h"
#include "support/EngineHarness.h"

namespace {

// A component with one field of each kind, as game components have.
class Sample : public platform::Component {
 public:
  void Describe(platform::FieldBinder& b) override {
    b.Object("Panel", panel);
    b.Ref("Caption", caption);
    b.Float("Delay", delay);
    b.Handler("Go", [] {});
  }
  platform::GameObject* panel = nullptr;
  platform::Label* caption = nullptr;
  float delay = 0.25f;
};

class SceneDataTest : public ::testing::Test {
 protected:
  SceneDataTest() { harness.Registry().Register<Sample>("Sample"); }

  // The error message of building the scene, or "" if it builds.
  std::string BuildError(const std::string& json) {
    try {
      harness.Library().Add("Broken", json);
      harness.Scenes().Validate("Broken");
      return "";
    } catch (const platform::SceneError& error) {
      return error.what();
    }
  }

  testsupport::EngineHarness harness;
};

TEST_F(SceneDataTest, FieldsDefaultToTheObjectOfTheirNameAndTakeDataValues) {
  harness.AddAndLoad("Good", R"({"objects": [
    {"name": "Panel"}, {"name": "Title", "label": {"text": "こんにちは", "size": 50}},
    {"name": "Logic", "components": [{"type": "Sample", "fields": {"Caption": "Title", "Delay": 2}}]}]})");
  auto* sample = harness.Scenes().Find("Logic")->GetComponent<Sample>();
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->panel, harness.Scenes().Find("Panel"));
  ASSERT_NE(sample->caption, nullptr);
  EXPECT_EQ(sample->caption->Text(), "こんにちは");
  EXPECT_FLOAT_EQ(sample->caption->Size(), 50.0f);
  EXPECT_FLOAT_EQ(sample->delay, 2.0f);
}

TEST_F(SceneDataTest, BoxPlacesFromTheParentsTopLeft) {
  const platform::SceneData data = platform::ParseSceneData(
      R"({"objects": [{"name": "A", "box": [10, 20, 300, 40], "color": "#10203040"}]})", "S");
  const platform::Layout& layout = data.objects.at(0).layout;
  EXPECT_EQ(layout.anchorMin, (std::array<float, 2>{0.0f, 1.0f}));
  EXPECT_EQ(layout.position, (std::array<float, 2>{10.0f, -20.0f}));
  EXPECT_EQ(layout.size, (std::array<float, 2>{300.0f, 40.0f}));
  EXPECT_EQ(layout.color, (platform::Color{0x10, 0x20, 0x30, 0x40}));
}

struct BrokenCase {
  const char* what;
  std::string json;
  const char* messagePart;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class BrokenSceneTest : public SceneDataTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, NamesTheFaultAtLoad) {
  const std::string message = BuildError(GetParam().json);
  ASSERT_FALSE(message.empty()) << GetParam().what << " was accepted";
  EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
  EXPECT_NE(message.find("Broken"), std::string::npos) << "the scene is named: " << message;
}

constexpr const char* CaptionAndPanel = R"({"name": "Caption", "label": {}}, {"name": "Panel"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{"not JSON", "{objects: ", "not valid JSON"},
        BrokenCase{"object without name", R"({"objects": [{"active": true}]})", "no \"name\""},
        BrokenCase{"unknown key", R"({"objects": [{"name": "A", "colour": "#fff"}]})",
                   "unknown key \"colour\""},
        BrokenCase{"bad colour", R"({"objects": [{"name": "A", "color": "#12"}]})", "colour"},
        BrokenCase{"image outside the assets",
                   R"({"objects": [{"name": "A", "image": "../../etc/passwd"}]})", "assets"},
        BrokenCase{"unknown component",
                   R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   "unknown component type \"Nope\""},
        BrokenCase{
            "missing referenced object",
            R"({"objects": [{"name": "Caption", "label": {}}, {"name": "L", "components": [{"type": "Sample"}]}]})",
            "field \"Panel\": no object is named \"Panel\""},
        BrokenCase{
            "ambiguous reference",
            R"({"objects": [{"name": "Caption", "label": {}}, {"name": "Panel"}, {"name": "Panel"},
                       {"name": "L", "components": [{"type": "Sample"}]}]})",
            "2 objects are named \"Panel\""},
        BrokenCase{
            "reference to an object without the component",
            R"({"objects": [{"name": "Caption"}, {"name": "Panel"}, {"name": "L", "components": [{"type": "Sample"}]}]})",
            "has no Label component"},
        BrokenCase{
            "field the component lacks",
            (std::string(R"({"objects": [)") + CaptionAndPanel +
             R"(, {"name": "L", "components": [{"type": "Sample", "fields": {"Dleay": 1}}]}]})"),
            "field \"Dleay\": the component has no such field"},
        BrokenCase{"value of the wrong kind",
                   R"({"objects": [{"name": "Caption", "label": {"size": "big"}}]})",
                   "expected a number"},
        BrokenCase{"button bound to an unknown handler",
                   R"({"objects": [{"name": "B", "button": {"handler": "Nowhere"}}]})",
                   "no component of this scene offers a handler \"Nowhere\""},
        BrokenCase{"handler offered twice",
                   (std::string(R"({"objects": [)") + CaptionAndPanel +
                    R"(, {"name": "L", "components": [{"type": "Sample"}, {"type": "Sample"}]}]})"),
                   "offered twice"},
        BrokenCase{"button showing a missing object",
                   R"({"objects": [{"name": "B", "button": {"show": ["Menu"]}}]})",
                   "no object is named \"Menu\""}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(SceneNames, OnlyPlainIdentifiersNameAScene) {
  for (const char* good : {"Main", "AdMob", "Gallary", "Ranking_2"})
    EXPECT_TRUE(platform::IsValidSceneName(good)) << good;
  for (const char* bad : {"", "../Main", "Main.json", "a/b", "スキ"})
    EXPECT_FALSE(platform::IsValidSceneName(bad)) << bad;
}

}  // namespace
