// Label meshes: one quad per 16-bit unit in text order, the mesh modifiers
// run in component order at every rebuild, and a dirty mesh is rebuilt
// before the next frame is drawn.
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/FieldBinder.h"
#include "platform/ui/LineBreakText.h"
#include "platform/ui/MeshBuilder.h"
#include "platform/ui/MeshModifier.h"
#include "support/EngineHarness.h"

namespace {

std::vector<std::string>* journal = nullptr;

// Notes its tag at every mesh step and moves the mesh right by one pixel.
class TagModifier final : public platform::MeshModifier {
 public:
  void Describe(platform::FieldBinder& b) override { b.Text("tag", tag_); }
  void ModifyMesh(platform::MeshBuilder& mesh) override {
    if (!IsActiveAndEnabled()) return;
    if (journal) journal->push_back(tag_);
    for (std::int32_t i = 0; i < mesh.CurrentVertexCount(); ++i) {
      platform::UIVertex v = mesh.Vertex(i);
      v.position.x += 1.0f;
      mesh.SetVertex(i, v);
    }
  }

 private:
  std::string tag_;
};

class LabelMeshTest : public ::testing::Test {
 protected:
  LabelMeshTest() {
    journal = &steps;
    harness.Registry().Register<TagModifier>("Tag");
  }
  ~LabelMeshTest() override { journal = nullptr; }

  platform::Label& Load(const std::string& objectJson) {
    harness.AddAndLoad("T", R"({"objects": [)" + objectJson + "]}");
    return *harness.Scenes().Find("Text")->GetComponent<platform::Label>();
  }

  std::vector<std::string> steps;
  testsupport::EngineHarness harness;
};

bool IsEmptyQuad(std::span<const platform::UIVertex> v, std::size_t quad) {
  const auto& p = v[quad * 4].position;
  for (std::size_t c = 1; c < 4; ++c)
    if (!(v[quad * 4 + c].position == p)) return false;
  return true;
}

TEST_F(LabelMeshTest, OneQuadPerUnitInTextOrder) {
  platform::Label& label = Load(
      R"({"name": "Text", "box": [0, 0, 200, 50], "label": {"text": "ab c\n😀", "size": 10,
          "color": "#102030C0", "align": "left", "valign": "top"}})");
  const platform::MeshBuilder& mesh = label.Mesh();
  ASSERT_EQ(label.Length(), 7);
  ASSERT_EQ(mesh.CurrentVertexCount(), 28);
  ASSERT_EQ(mesh.CurrentIndexCount(), 42);
  const auto v = mesh.Vertices();
  // Corners go top left, top right, bottom right, bottom left.
  EXPECT_EQ(v[4].position, (platform::Vec3{5, 1, 0}));
  EXPECT_EQ(v[5].position, (platform::Vec3{10, 1, 0}));
  EXPECT_EQ(v[6].position, (platform::Vec3{10, 11, 0}));
  EXPECT_EQ(v[7].position, (platform::Vec3{5, 11, 0}));
  EXPECT_EQ(v[4].uv0, (platform::Vec2{0, 0}));
  EXPECT_EQ(v[6].uv0, (platform::Vec2{1, 1}));
  EXPECT_EQ(v[4].color, (platform::Color{0x10, 0x20, 0x30, 0xC0}));
  // The space, the line break and the surrogate's second half draw nothing.
  const bool empty[] = {false, false, true, false, true, false, true};
  for (std::size_t q = 0; q < 7; ++q) EXPECT_EQ(IsEmptyQuad(v, q), empty[q]) << q;
  // The emoji starts the second line.
  EXPECT_FLOAT_EQ(v[20].position.x, 0.0f);
  EXPECT_FLOAT_EQ(v[20].position.y, 13.0f);
  const std::uint32_t firstQuad[] = {0, 1, 2, 2, 3, 0};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(mesh.Indices()[i], firstQuad[i]);
}

TEST_F(LabelMeshTest, JapaneseBreaksMoveQuadsWithoutAddingAny) {
  platform::Label& label = Load(
      R"({"name": "Text", "box": [0, 0, 40, 100], "label": {"size": 10, "align": "left",
          "valign": "top"}, "components": [{"type": "LineBreakText"}]})");
  auto& text = *label.Object().GetComponent<platform::LineBreakText>();
  text.SetText("あいうえっと。");
  EXPECT_EQ(text.Length(), 7);
  const auto lines = label.LineStarts();
  EXPECT_EQ(std::vector<std::int32_t>(lines.begin(), lines.end()),
            (std::vector<std::int32_t>{0, 3}));
  const auto v = label.Mesh().Vertices();
  ASSERT_EQ(v.size(), 28u);
  // Quad 3 is "え", first on the second line.
  EXPECT_EQ(v[12].position, (platform::Vec3{0, 13, 0}));
  EXPECT_EQ(label.Text(), "あいうえっと。");
}

TEST_F(LabelMeshTest, ModifiersRunInComponentOrderWheneverTheMeshIsRebuilt) {
  platform::Label& label = Load(
      R"({"name": "Text", "box": [0, 0, 200, 50], "label": {"text": "ab", "size": 10,
          "align": "left"}, "components": [{"type": "Tag", "fields": {"tag": "first"}},
          {"type": "Tag", "fields": {"tag": "second"}}]})");
  // The frame that loaded the scene drew the label once.
  EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(label.MeshDirty());
  EXPECT_FLOAT_EQ(label.Mesh().Vertex(0).position.x, 2.0f);

  steps.clear();
  harness.Tick();
  EXPECT_TRUE(steps.empty()) << "a clean mesh is not rebuilt";

  label.MarkMeshDirty();
  harness.Tick();
  EXPECT_EQ(steps, (std::vector<std::string>{"first", "second"}));
  EXPECT_FLOAT_EQ(label.Mesh().Vertex(0).position.x, 2.0f) << "each rebuild starts from the text";
}

TEST_F(LabelMeshTest, SwitchingAModifierOffOrOnRebuildsTheMesh) {
  platform::Label& label = Load(
      R"({"name": "Text", "box": [0, 0, 200, 50], "label": {"text": "ab", "size": 10,
          "align": "left"}, "components": [{"type": "Tag", "fields": {"tag": "shift"}}]})");
  auto& modifier = *label.Object().GetComponent<TagModifier>();
  modifier.SetEnabled(false);
  EXPECT_TRUE(label.MeshDirty());
  harness.Tick();
  EXPECT_FLOAT_EQ(label.Mesh().Vertex(0).position.x, 0.0f);
  modifier.SetEnabled(true);
  harness.Tick();
  EXPECT_FLOAT_EQ(label.Mesh().Vertex(0).position.x, 1.0f);
}

TEST_F(LabelMeshTest, OnlyAChangedTextMarksTheMeshDirty) {
  platform::Label& label =
      Load(R"({"name": "Text", "box": [0, 0, 200, 50], "label": {"text": "Lv.1", "size": 10}})");
  label.SetText("Lv.1");
  label.SetTextIfChanged("Lv.1");
  EXPECT_FALSE(label.MeshDirty());
  label.SetTextIfChanged("Lv.2");
  EXPECT_TRUE(label.MeshDirty());
  EXPECT_EQ(label.Mesh().CurrentVertexCount(), 16);
  label.SetText("Lv.10");
  EXPECT_EQ(label.Mesh().CurrentVertexCount(), 20) << "reading the mesh rebuilds it";
}

TEST(LabelSceneData, MistakesStopTheLoadNamingTheField) {
  struct Case {
    const char* object;
    const char* message;
  };
  const Case cases[] = {
      {R"({"name": "X", "label": {"align": "middle"}})", "field \"align\""},
      {R"({"name": "X", "label": {"valign": "center"}})", "field \"valign\""},
      {R"({"name": "X", "components": [{"type": "LineBreakText"}]})", "needs a label"},
  };
  for (const Case& c : cases) {
    testsupport::EngineHarness harness;
    harness.Library().Add("Bad", std::string(R"({"objects": [)") + c.object + "]}");
    try {
      harness.Scenes().Validate("Bad");
      ADD_FAILURE() << c.object;
    } catch (const platform::SceneError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("object \"X\""), std::string::npos) << error.what();
    }
  }
}

}  // namespace
