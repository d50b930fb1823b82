// The message faders on real label meshes: the Japanese typewriter reveal,
// the English letter fade-in, and how they drive their two modifiers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/LineBreakText.h"
#include "presentation/CharFader.h"
#include "presentation/CharLimiter.h"
#include "presentation/TextFader.h"
#include "presentation/TextFaderE.h"
#include "support/EngineHarness.h"

namespace {

class FadersTest : public ::testing::Test {
 protected:
  FadersTest() {
    harness.Registry().Register<presentation::CharLimiter>("CharLimiter");
    harness.Registry().Register<presentation::CharFader>("CharFader");
    harness.Registry().Register<presentation::TextFader>("TextFader");
    harness.Registry().Register<presentation::TextFaderE>("TextFaderE");
  }

  // Loads one label "Msg" with the given text and components; the load's
  // frame is the fader's first.
  platform::Label& Load(const std::string& text, const std::string& components, float firstFrame) {
    harness.Library().Add("T", R"({"objects": [{"name": "Msg", "box": [0, 0, 960, 380],
        "label": {"text": ")" + text +
                                   R"(", "size": 42, "align": "left", "valign": "top"},
        "components": [)" + components +
                                   "]}]}");
    harness.Scenes().LoadScene("T");
    harness.Tick(firstFrame);
    return *harness.Scenes().Find("Msg")->GetComponent<platform::Label>();
  }

  // Alpha of each drawn letter.
  static std::vector<int> DrawnAlphas(platform::Label& label) {
    std::vector<int> alphas;
    const auto v = label.Mesh().Vertices();
    for (std::size_t i = 0; i + 3 < v.size(); i += 4) alphas.push_back(v[i].color.a);
    return alphas;
  }

  testsupport::EngineHarness harness;
};

TEST_F(FadersTest, JapaneseMessageShowsInFullAfterTwelveLettersOfTime) {
  const float frame = 1.0f / 60.0f;
  platform::Label& label = Load("ミオナの攻撃！敵は倒れた",
                                R"({"type": "LineBreakText"}, {"type": "TextFader"})", frame);
  auto& fader = *label.Object().GetComponent<presentation::TextFader>();
  ASSERT_EQ(fader.LineBreakText->Length(), 12);
  EXPECT_EQ(DrawnAlphas(label), (std::vector<int>{0})) << "the newest letter is held transparent";

  double time = frame;
  while (time < 0.35) {
    harness.Tick(frame);
    time += frame;
  }
  // Each letter shows at once when the next one comes.
  EXPECT_EQ(DrawnAlphas(label), (std::vector<int>{255, 255, 255, 0}));

  while (time < 1.1) {
    harness.Tick(frame);
    time += frame;
    ASSERT_TRUE(fader.Enabled()) << "ended early, at " << time << " s";
  }
  while (fader.Enabled() && time < 2.0) {
    harness.Tick(frame);
    time += frame;
  }
  EXPECT_FALSE(fader.Enabled());
  EXPECT_NEAR(time, 1.2, 0.05);
  EXPECT_EQ(DrawnAlphas(label), std::vector<int>(12, 255));
  EXPECT_FALSE(fader.CharLimiter->Enabled());
  EXPECT_FALSE(fader.CharFader->Enabled());
}

TEST_F(FadersTest, EnglishLetterSpaceLetterFadesEachLetterAndSkipsTheSpace) {
  // Frames of 1/32 s: four frames per letter at 0.1 s a letter.
  const float frame = 1.0f / 32.0f;
  struct Step {
    std::int32_t limit, letter, alpha;
    bool enabled;
  };
  const Step steps[] = {
      {1, 0, 79, true},
      {1, 0, 159, true},
      {1, 0, 239, true},
      {1, 0, 255, true},
      // The space takes no frame of its own.
      {3, 2, 79, true},
      {3, 2, 159, true},
      {3, 2, 239, true},
      {3, 2, 255, false},
  };
  platform::Label& label = Load("a b", R"({"type": "TextFaderE"})", frame);
  auto& fader = *label.Object().GetComponent<presentation::TextFaderE>();
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    if (i > 0) harness.Tick(frame);
    const Step& s = steps[i];
    EXPECT_EQ(fader.CharLimiter->NumberOfLetters(), s.limit) << "frame " << i;
    EXPECT_EQ(fader.CharFader->CharIndex(), s.letter) << "frame " << i;
    EXPECT_EQ(fader.CharFader->Alpha(), s.alpha) << "frame " << i;
    EXPECT_EQ(fader.Enabled(), s.enabled) << "frame " << i;
  }
  EXPECT_EQ(DrawnAlphas(label), (std::vector<int>{255, 255, 255}));
}

TEST_F(FadersTest, EnglishTextEndingInSpacesWaitsAtItsEnd) {
  const float frame = 1.0f / 32.0f;
  platform::Label& label = Load("ab  ", R"({"type": "TextFaderE"})", frame);
  auto& fader = *label.Object().GetComponent<presentation::TextFaderE>();
  for (int i = 0; i < 40; ++i) harness.Tick(frame);
  EXPECT_TRUE(fader.Enabled());
  EXPECT_EQ(fader.currentLetterIndex, 4);
  EXPECT_EQ(fader.CharLimiter->NumberOfLetters(), 2);
  EXPECT_EQ(DrawnAlphas(label), (std::vector<int>{255, 255}));
}

TEST_F(FadersTest, EnglishFaderCanCountSpacesAsLetters) {
  const float frame = 1.0f / 32.0f;
  platform::Label& label =
      Load("a b", R"({"type": "TextFaderE", "fields": {"IgnoreWhiteSpaces": false}})", frame);
  auto& fader = *label.Object().GetComponent<presentation::TextFaderE>();
  // Three letters of four frames each, the load's frame the first.
  for (int i = 1; i < 11; ++i) harness.Tick(frame);
  EXPECT_TRUE(fader.Enabled());
  harness.Tick(frame);
  EXPECT_FALSE(fader.Enabled());
}

TEST_F(FadersTest, FadersAddTheirModifiersOrUseTheOnesThere) {
  struct Case {
    const char* components;
    std::size_t componentCount;
  };
  const Case cases[] = {
      {R"({"type": "LineBreakText"}, {"type": "TextFader"})", 5},
      {R"({"type": "CharLimiter"}, {"type": "LineBreakText"}, {"type": "TextFader"})", 5},
      {R"({"type": "TextFaderE"})", 4},
      {R"({"type": "CharFader"}, {"type": "CharLimiter"}, {"type": "TextFaderE"})", 4},
  };
  for (const Case& c : cases) {
    platform::Label& label = Load("abc", c.components, 0.01f);
    platform::GameObject& object = label.Object();
    EXPECT_EQ(object.Components().size(), c.componentCount) << c.components;
    auto* limiter = object.GetComponent<presentation::CharLimiter>();
    auto* fader = object.GetComponent<presentation::CharFader>();
    ASSERT_TRUE(limiter && fader) << c.components;
    EXPECT_TRUE(limiter->IsActiveAndEnabled() && fader->IsActiveAndEnabled()) << c.components;
    EXPECT_EQ(limiter->NumberOfLetters(), 1) << c.components;
  }
}

TEST_F(FadersTest, EnablingAgainRestartsOnlyWhereTheFaderSaysSo) {
  struct Case {
    const char* components;
    std::int32_t indexAfterEnable;
  };
  const Case cases[] = {
      // The Japanese fader continues from its letter.
      {R"({"type": "LineBreakText"}, {"type": "TextFader"})", 2},
      {R"({"type": "TextFaderE"})", 0},
      {R"({"type": "TextFaderE", "fields": {"StartOnEnable": false}})", 2},
  };
  for (const Case& c : cases) {
    platform::Label& label = Load("abcdef", c.components, 0.01f);
    auto& fader = *label.Object().GetComponent<presentation::LetterFader>();
    fader.currentLetterIndex = 2;
    fader.SetEnabled(false);
    EXPECT_EQ(DrawnAlphas(label), std::vector<int>(6, 255)) << "the whole text shows";
    fader.SetEnabled(true);
    EXPECT_EQ(fader.currentLetterIndex, c.indexAfterEnable) << c.components;
    fader.PerformAnimation();
    EXPECT_EQ(fader.currentLetterIndex, 0);
    EXPECT_EQ(fader.currentCharFadeTime, 0.0f);
  }
}

TEST_F(FadersTest, FaderOnAHiddenObjectWaitsUntilItIsShown) {
  harness.AddAndLoad("T", R"({"objects": [{"name": "Panel", "active": false, "children": [
      {"name": "Msg", "label": {"text": "abc"},
       "components": [{"type": "LineBreakText"}, {"type": "TextFader"}]}]}]})");
  platform::GameObject& msg = *harness.Scenes().Find("Msg");
  auto& fader = *msg.GetComponent<presentation::TextFader>();
  for (int i = 0; i < 60; ++i) harness.Tick();
  EXPECT_TRUE(fader.Enabled());
  EXPECT_EQ(fader.currentLetterIndex, 0);
  harness.Scenes().Find("Panel")->SetActive(true);
  for (int i = 0; i < 30; ++i) harness.Tick();
  EXPECT_FALSE(fader.Enabled());
}

TEST(FaderSceneData, JapaneseFaderNeedsALineBreakingText) {
  testsupport::EngineHarness harness;
  harness.Registry().Register<presentation::TextFader>("TextFader");
  harness.Library().Add("Bad", R"({"objects": [{"name": "X", "label": {},
      "components": [{"type": "TextFader"}]}]})");
  EXPECT_THROW(harness.Scenes().Validate("Bad"), platform::SceneError);
}

}  // namespace
