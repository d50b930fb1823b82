// The battle scene's messages: the Japanese message follows Japanese line
// breaking at the message panel's width, and the continue arrow waits for
// the real fader to finish its reveal.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>

#include "platform/ui/Label.h"
#include "platform/ui/LineBreakText.h"
#include "presentation/TextFader.h"
#include "presentation/TextFaderE.h"
#include "session/GameTexts.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

constexpr std::u16string_view NoLineStart =
    u"。、，．」』）】〉》！？!?)ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー";
constexpr std::u16string_view NoLineEnd = u"「『（【〈《(";

// Checks every line break of the label's laid-out text against the rules.
// The reveal is switched off first, so that the whole text is drawn.
void ExpectJapaneseLines(platform::Label& label, const std::string& context) {
  if (auto* fader = label.Object().GetComponent<presentation::TextFader>())
    fader->SetEnabled(false);
  const std::u16string_view units = label.Units();
  const auto starts = label.LineStarts();
  for (std::size_t line = 1; line < starts.size(); ++line) {
    const auto start = static_cast<std::size_t>(starts[line]);
    if (start < units.size()) {
      EXPECT_EQ(NoLineStart.find(units[start]), std::u16string_view::npos)
          << context << ": line " << line << " starts badly in \"" << label.Text() << "\"";
    }
    std::size_t last = start;
    while (last > 0 && (units[last - 1] == u'\n' || units[last - 1] == u' ')) --last;
    if (last > 0) {
      EXPECT_EQ(NoLineEnd.find(units[last - 1]), std::u16string_view::npos)
          << context << ": line " << line - 1 << " ends badly in \"" << label.Text() << "\"";
    }
  }
  EXPECT_EQ(label.Mesh().CurrentVertexCount(), 4 * label.Length()) << context;
}

TEST(BattleMessages, EveryJapaneseTextBreaksByTheRulesAtPanelWidthAndNarrower) {
  GameHarness game;
  game.State().EigoF = false;
  game.EnterBattle();
  platform::LineBreakText& message = *game.Battle().MainTxt;
  platform::Label& label = *message.TargetLabel();
  const float panelWidth = label.Object().GetLayout().size[0];

  const auto texts = game::GameTexts::Load(std::filesystem::path(SOLMEA_ASSET_DIR) / "texts");
  // Names and numbers go where the pages put them.
  const std::regex number(R"(\{(damage|turns|[a-z]*[Ii]nt)\})");
  const std::regex name(R"(\{[A-Za-z]+\})");
  for (const float width : {panelWidth, 600.0f, 420.0f, 300.0f}) {
    label.Object().GetLayout().size[0] = width;
    label.MarkLayoutDirty();
    for (const std::string& key : texts.ja.Keys()) {
      std::string text = std::regex_replace(texts.ja.Get(key), number, "1234567");
      text = std::regex_replace(text, name, "ノクティア・ヴァルネス");
      message.SetText(text);
      ExpectJapaneseLines(label, key + " at width " + std::to_string(width));
    }
  }
}

TEST(BattleMessages, MessagesOfRealBattlesBreakByTheRules) {
  const char* commands[] = {"TujoATK", "SkillGo", "KaihiGo", "BogyoGo"};
  // Stages of short and of long enemy names, first and second rounds.
  for (const std::int32_t cleared : {0, 1, 3, 4, 15}) {
    GameHarness game;
    game.State().EigoF = false;
    game.Save().WriteInt("ClearInt", cleared);
    game.EnterBattle();
    for (int tap = 0; tap < 80; ++tap) {
      // Every tap loads the scene again, with a new message label.
      ExpectJapaneseLines(*game.Battle().MainTxt->TargetLabel(),
                          "stage " + std::to_string(game.State().TekiInt) + ", page " +
                              std::to_string(game.State().PageInt));
      game.Press(game.State().PageInt == 2 ? commands[tap % 4] : "Page1Go");
    }
  }
}

TEST(BattleMessages, ContinueArrowComesUpWhenTheMessageIsFullyShown) {
  GameHarness game;
  game.State().EigoF = false;
  game.EnterBattle();  // the encounter page writes its first line
  presentation::TextFader& fader = *game.Battle().TextFader;
  ASSERT_EQ(&fader.Object(), &game.Object("MainTxt"));
  const std::int32_t letters = fader.LineBreakText->Length();
  ASSERT_GT(letters, 5);

  int frames = 1;
  while (fader.Enabled() && frames < 1000) {
    EXPECT_FALSE(game.Shown("Yazirushi")) << "frame " << frames;
    game.Frame();
    ++frames;
  }
  // The fader starts in the load's frame, the one the page first shows in:
  // six frames of 1/60 s a letter. The refresh of the next frame brings the
  // arrow up.
  EXPECT_EQ(frames, 6 * letters);
  game.Frame();
  EXPECT_TRUE(game.Shown("Yazirushi"));
  EXPECT_EQ(game.Battle().MainTxt->TargetLabel()->Mesh().CurrentVertexCount(), 4 * letters);
}

// Every tap loads the page again; its first drawn frame must not show the
// whole message for a moment before the reveal hides it.
TEST(BattleMessages, FirstDrawnFrameOfAPageShowsTheRevealAtItsStart) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    GameHarness game;
    game.State().EigoF = english;
    game.EnterBattle();
    for (int tap = 0; tap < 8; ++tap) {
      // The command page has no message.
      if (game.State().PageInt == 2) {
        game.Press("TujoATK");
        continue;
      }
      const std::string context = "page " + std::to_string(game.State().PageInt);
      platform::Label& shown =
          english ? *game.Battle().MainTxtE : *game.Battle().MainTxt->TargetLabel();
      ASSERT_GT(shown.Length(), 1) << context;
      const auto vertices = shown.Mesh().Vertices();
      ASSERT_EQ(vertices.size(), 4u) << context << ": only the first letter";
      // Japanese holds it transparent; English has faded it in for one frame.
      EXPECT_LE(vertices[0].color.a, english ? 255 / 6 + 1 : 0) << context;
      game.Press("Page1Go");
    }
  }
}

}  // namespace
