// CharLimiter, CharFader and MultiOutline on real label meshes.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/MeshBuilder.h"
#include "presentation/CharFader.h"
#include "presentation/CharLimiter.h"
#include "presentation/MultiOutline.h"
#include "support/EngineHarness.h"

namespace {

using platform::UIVertex;

// Two labels with the same six letters: "Plain" without effects, "Text"
// with the modifiers under test.
class MeshModifiersTest : public ::testing::Test {
 protected:
  MeshModifiersTest() {
    harness.Registry().Register<presentation::CharLimiter>("CharLimiter");
    harness.Registry().Register<presentation::CharFader>("CharFader");
    harness.Registry().Register<presentation::MultiOutline>("MultiOutline");
  }

  platform::Label& Load(const std::string& components) {
    const std::string label = R"("box": [0, 0, 200, 40], "label": {"text": "ABC DE", "size": 10})";
    harness.AddAndLoad("T", R"({"objects": [{"name": "Plain", )" + label +
                                R"(}, {"name": "Text", )" + label + R"(, "components": [)" +
                                components + "]}]}");
    plain = harness.Scenes().Find("Plain")->GetComponent<platform::Label>();
    return *harness.Scenes().Find("Text")->GetComponent<platform::Label>();
  }
  std::vector<UIVertex> PlainVertices() {
    const auto v = plain->Mesh().Vertices();
    return {v.begin(), v.end()};
  }
  static std::vector<UIVertex> VerticesOf(platform::Label& label) {
    const auto v = label.Mesh().Vertices();
    return {v.begin(), v.end()};
  }

  testsupport::EngineHarness harness;
  platform::Label* plain = nullptr;
};

TEST_F(MeshModifiersTest, LimiterDrawsTheFirstLetters) {
  struct Case {
    std::int32_t limit;
    std::size_t letters;
  };
  const Case cases[] = {{-1, 6}, {0, 0}, {2, 2}, {6, 6}, {7, 6}, {INT32_MAX, 6}, {-5, 0}};
  platform::Label& label = Load(R"({"type": "CharLimiter"})");
  auto& limiter = *label.Object().GetComponent<presentation::CharLimiter>();
  const std::vector<UIVertex> whole = PlainVertices();
  for (const Case& c : cases) {
    limiter.SetNumberOfLetters(c.limit);
    const std::vector<UIVertex> drawn = VerticesOf(label);
    EXPECT_EQ(drawn, std::vector<UIVertex>(whole.begin(), whole.begin() + 4 * c.letters))
        << "limit " << c.limit;
    EXPECT_EQ(label.Mesh().CurrentIndexCount(), static_cast<std::int32_t>(6 * c.letters));
  }
}

TEST_F(MeshModifiersTest, LimiterAsksForARebuildOnlyWhenItsLimitChanges) {
  platform::Label& label = Load(R"({"type": "CharLimiter"})");
  auto& limiter = *label.Object().GetComponent<presentation::CharLimiter>();
  EXPECT_EQ(limiter.NumberOfLetters(), -1);
  limiter.SetNumberOfLetters(-1);
  EXPECT_FALSE(label.MeshDirty());
  limiter.SetNumberOfLetters(3);
  EXPECT_TRUE(label.MeshDirty());
  harness.Tick();
  EXPECT_FALSE(label.MeshDirty());
  limiter.SetNumberOfLetters(3);
  EXPECT_FALSE(label.MeshDirty());
}

TEST_F(MeshModifiersTest, FaderSetsTheOpacityOfOneLetter) {
  platform::Label& label = Load(R"({"type": "CharFader"})");
  auto& fader = *label.Object().GetComponent<presentation::CharFader>();
  const std::vector<UIVertex> whole = PlainVertices();
  EXPECT_EQ(VerticesOf(label), whole) << "index -1 leaves the mesh as it is";

  struct Case {
    std::int32_t index;
    std::uint8_t alpha;
  };
  for (const Case c : {Case{0, 0}, Case{4, 77}, Case{5, 255}, Case{6, 0}, Case{-1, 9}}) {
    fader.SetCharAlpha(c.index, c.alpha);
    std::vector<UIVertex> expected = whole;
    if (c.index >= 0 && c.index < 6)
      for (std::size_t i = 0; i < 4; ++i) expected[4 * c.index + i].color.a = c.alpha;
    EXPECT_EQ(VerticesOf(label), expected) << "letter " << c.index;
  }
}

TEST_F(MeshModifiersTest, FaderAsksForARebuildAtEveryCall) {
  platform::Label& label = Load(R"({"type": "CharFader"})");
  auto& fader = *label.Object().GetComponent<presentation::CharFader>();
  fader.SetCharAlpha(1, 10);
  harness.Tick();
  fader.SetCharAlpha(1, 10);
  EXPECT_TRUE(label.MeshDirty());
}

TEST_F(MeshModifiersTest, LimiterThenFaderRevealLikeATypewriter) {
  platform::Label& label = Load(R"({"type": "CharLimiter"}, {"type": "CharFader"})");
  label.Object().GetComponent<presentation::CharLimiter>()->SetNumberOfLetters(3);
  label.Object().GetComponent<presentation::CharFader>()->SetCharAlpha(2, 0);
  std::vector<UIVertex> expected = PlainVertices();
  expected.resize(12);
  for (std::size_t i = 8; i < 12; ++i) expected[i].color.a = 0;
  EXPECT_EQ(VerticesOf(label), expected);
}

TEST_F(MeshModifiersTest, BothDropVerticesAfterTheLastWholeQuad) {
  platform::Label& label = Load(R"({"type": "CharLimiter"}, {"type": "CharFader"})");
  auto& limiter = *label.Object().GetComponent<presentation::CharLimiter>();
  auto& fader = *label.Object().GetComponent<presentation::CharFader>();
  limiter.SetNumberOfLetters(100);
  fader.SetCharAlpha(0, 0);
  for (platform::MeshModifier* modifier : {static_cast<platform::MeshModifier*>(&limiter),
                                           static_cast<platform::MeshModifier*>(&fader)}) {
    platform::MeshBuilder mesh;
    const std::vector<UIVertex> six(6);
    mesh.AddTriangleStream(six);
    modifier->ModifyMesh(mesh);
    EXPECT_EQ(mesh.CurrentVertexCount(), 4);
  }
}

TEST_F(MeshModifiersTest, SwitchedOffModifiersLeaveTheMeshAsItIs) {
  platform::Label& label =
      Load(R"({"type": "CharLimiter"}, {"type": "CharFader"}, {"type": "MultiOutline"})");
  platform::GameObject& object = label.Object();
  object.GetComponent<presentation::CharLimiter>()->SetNumberOfLetters(1);
  object.GetComponent<presentation::CharFader>()->SetCharAlpha(0, 0);
  for (const auto& component : object.Components())
    if (component.get() != &label) component->SetEnabled(false);
  EXPECT_EQ(VerticesOf(label), PlainVertices());
}

TEST_F(MeshModifiersTest, OutlineCopiesTheTextAroundAndDrawsItOnTop) {
  platform::Label& label = Load(
      R"({"type": "MultiOutline", "fields": {"_amount": 4, "_offset": 2, "_color": "#FF000080"}})");
  std::vector<UIVertex> source;
  plain->Mesh();
  {
    platform::MeshBuilder copy;
    copy.AddQuads(plain->Mesh().Vertices());
    copy.GetTriangleStream(source);
  }
  const std::size_t n = source.size();
  ASSERT_EQ(n, 36u);  // six letters, two triangles each
  const auto drawn = label.Mesh().Vertices();
  ASSERT_EQ(drawn.size(), 5 * n);
  EXPECT_EQ(label.Mesh().CurrentIndexCount(), static_cast<std::int32_t>(5 * n));
  const float shifts[4][2] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
  for (std::size_t copy = 0; copy < 4; ++copy) {
    for (std::size_t i = 0; i < n; ++i) {
      const UIVertex& v = drawn[copy * n + i];
      EXPECT_NEAR(v.position.x, source[i].position.x + shifts[copy][0], 1e-5) << copy << "/" << i;
      EXPECT_NEAR(v.position.y, source[i].position.y + shifts[copy][1], 1e-5) << copy << "/" << i;
      EXPECT_EQ(v.position.z, source[i].position.z);
      EXPECT_EQ(v.color, (platform::Color{255, 0, 0, 128}));
      EXPECT_EQ(v.uv0, source[i].uv0);
    }
  }
  EXPECT_EQ(std::vector<UIVertex>(drawn.begin() + 4 * n, drawn.end()), source);
}

TEST_F(MeshModifiersTest, OutlineWithoutCopiesDrawsOnlyTheText) {
  for (int amount : {0, -3}) {
    platform::Label& label =
        Load(R"({"type": "MultiOutline", "fields": {"_amount": )" + std::to_string(amount) + "}}");
    EXPECT_EQ(label.Mesh().CurrentVertexCount(), 36) << amount;
  }
}

TEST_F(MeshModifiersTest, EightOutlineCopiesGoRoundInStepsOf45Degrees) {
  platform::Label& label =
      Load(R"({"type": "MultiOutline", "fields": {"_amount": 8, "_offset": 2}})");
  const auto drawn = label.Mesh().Vertices();
  ASSERT_EQ(drawn.size(), 9u * 36u);
  const UIVertex& original = drawn[8 * 36];
  const float diagonal = 2.0f * 0.70710678f;
  const float expected[8][2] = {{2, 0},  {diagonal, diagonal},   {0, 2},  {-diagonal, diagonal},
                                {-2, 0}, {-diagonal, -diagonal}, {0, -2}, {diagonal, -diagonal}};
  for (std::size_t copy = 0; copy < 8; ++copy) {
    EXPECT_NEAR(drawn[copy * 36].position.x - original.position.x, expected[copy][0], 1e-4);
    EXPECT_NEAR(drawn[copy * 36].position.y - original.position.y, expected[copy][1], 1e-4);
  }
}

}  // namespace
