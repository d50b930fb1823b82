// Setting texts in lines: Japanese and word line breaking, explicit breaks,
// alignment, and one placed glyph per 16-bit unit whatever the breaks.
#include "platform/text/Typesetter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Utf16.h"

namespace {

using platform::HorizontalAlign;
using platform::LineBreakRules;
using platform::TextLayout;
using platform::TextStyle;
using platform::VerticalAlign;

std::u16string U16(const std::string& utf8) {
  std::u16string out;
  platform::Utf8ToUtf16(utf8, out);
  return out;
}

// Turns UTF-16 back into UTF-8 so that a failed comparison prints readable text. CodePointAt sets
// n to the number of units it read, and the loop advances by that, so a surrogate pair is encoded
// once. For example, U+10330 takes two units and becomes the four bytes F0 90 8C B0.
std::string U8(std::u16string_view units) {
  std::string out;
  for (std::size_t i = 0; i < units.size();) {
    std::size_t n = 1;
    char32_t c = platform::CodePointAt(units, i, n);
    i += n;
    // The limits are the first code points that need two, three and four bytes. The lead byte
    // carries the top bits and each later byte six more: U+3042 becomes E3 81 82.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The text of each laid-out line, as UTF-8.
std::vector<std::string> Lines(const std::u16string& text, const TextLayout& layout) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < layout.lineStarts.size(); ++i) {
    const std::size_t begin = static_cast<std::size_t>(layout.lineStarts[i]);
    // A line runs to the start of the next one, so break characters and hanging spaces belong to
    // the line they end. For "あ" and a line break the starts are 0 and 2, and the last line is the
    // empty range at the end of the text.
    const std::size_t end = i + 1 < layout.lineStarts.size()
                                ? static_cast<std::size_t>(layout.lineStarts[i + 1])
                                : text.size();
    lines.push_back(U8(std::u16string_view(text).substr(begin, end - begin)));
  }
  return lines;
}

// Size 10: kana are 10 wide, ASCII letters 5.
TextStyle Style(float width, LineBreakRules rules) {
  TextStyle style;
  style.size = 10.0f;
  style.width = width;
  style.height = 100.0f;
  style.align = HorizontalAlign::Left;
  style.valign = VerticalAlign::Top;
  style.rules = rules;
  return style;
}

// Holds the expected lines with their trailing blanks and line breaks, so joining them gives back
// the input text.
struct BreakCase {
  const char* what;
  std::string text;
  float width;
  LineBreakRules rules;
  std::vector<std::string> lines;
};

TEST(Typesetter, BreaksLinesWhereTheRulesAllow) {
  const auto ja = LineBreakRules::Japanese;
  const auto words = LineBreakRules::Words;
  const BreakCase cases[] = {
      {"。 stays with the letter before it",
       "あいうえお。かきくけこ",
       50,
       ja,
       {"あいうえ", "お。かきく", "けこ"}},
      {"、 stays with the letter before it", "あいうえ、かき", 40, ja, {"あいう", "え、かき"}},
      {"a small kana never starts a line", "あいうえっと", 40, ja, {"あいう", "えっと"}},
      {"small ゃ too", "あいうきゃく", 40, ja, {"あいう", "きゃく"}},
      {"the prolonged sound mark stays on its line",
       "あいうスーパー",
       40,
       ja,
       {"あいう", "スーパー"}},
      {"a closing bracket never starts a line", "「あいう」です", 40, ja, {"「あい", "う」です"}},
      {"a closing 』 likewise", "『あいう』です", 40, ja, {"『あい", "う』です"}},
      {"a closing ） likewise", "（あいう）です", 40, ja, {"（あい", "う）です"}},
      {"an opening bracket never ends a line", "あいう「えお」", 40, ja, {"あいう", "「えお」"}},
      {"！？ stay with the letter before them", "あいうえ！？", 40, ja, {"あいう", "え！？"}},
      {"explicit breaks are kept", "あい\nう\n\nえ", 100, ja, {"あい\n", "う\n", "\n", "え"}},
      {"a text ending in a break has an empty last line", "あ\n", 100, ja, {"あ\n", ""}},
      {"a text that fits is one line", "ミオナの攻撃！", 200, ja, {"ミオナの攻撃！"}},
      {"a line goes back to its last blank to keep a phrase whole",
       "あいうえおかき　くけこ（+Lv.1）",
       150,
       ja,
       {"あいうえおかき　", "くけこ（+Lv.1）"}},
      {"but not when that would leave the line less than a third full",
       "あい　かきくけこさしすせそたち",
       100,
       ja,
       {"あい　かきくけこさし", "すせそたち"}},
      {"English breaks between words",
       "The quick brown fox",
       60,
       words,
       {"The quick ", "brown fox"}},
      {"a space at the end of a line hangs", "abcdef ghij", 30, words, {"abcdef ", "ghij"}},
      {"a word wider than the box is cut", "abcdefghij", 30, words, {"abcdef", "ghij"}},
      {"no width means no wrapping", "The quick brown fox", 0, words, {"The quick brown fox"}},
      {"a cut never splits a surrogate pair", "ab𐌰cd", 12, words, {"ab", "𐌰c", "d"}},
  };
  // One typesetter and one layout serve all cases, so Layout must replace the earlier result.
  // Glyphs left over from a previous text would break the count below.
  platform::Typesetter typesetter;
  TextLayout layout;
  for (const BreakCase& c : cases) {
    const std::u16string text = U16(c.text);
    typesetter.Layout(text, Style(c.width, c.rules), layout);
    EXPECT_EQ(Lines(text, layout), c.lines) << c.what;
    // Callers can index glyphs by text unit only if this holds, so line breaks, hanging spaces and
    // both halves of a surrogate pair each need an entry.
    EXPECT_EQ(layout.glyphs.size(), text.size()) << c.what << ": one glyph per unit";
  }
}

TEST(Typesetter, BrokenLinesMoveGlyphsDownWithoutAddingAny) {
  platform::Typesetter typesetter;
  TextLayout layout;
  const std::u16string text = U16("あいうえお。かき");
  typesetter.Layout(text, Style(50, LineBreakRules::Japanese), layout);
  // 。 is unit 5 and may not start a line, so the break falls before お at unit 4. These are ASSERTs
  // because the loop below indexes eight glyphs and assumes four on each line.
  ASSERT_EQ(layout.lineStarts, (std::vector<std::int32_t>{0, 4}));
  ASSERT_EQ(layout.glyphs.size(), 8u);
  // Line 2 starts again at the left edge, one line height (12) lower.
  for (std::size_t i = 0; i < 8; ++i) {
    // Units 4 to 7 restart at column 0; unit 6, for example, is column 2 and spans x from 20 to
    // 30.
    const float column = static_cast<float>(i < 4 ? i : i - 4);
    const float top = i < 4 ? 1.0f : 13.0f;
    EXPECT_FLOAT_EQ(layout.glyphs[i].x0, column * 10.0f) << i;
    EXPECT_FLOAT_EQ(layout.glyphs[i].x1, column * 10.0f + 10.0f) << i;
    EXPECT_FLOAT_EQ(layout.glyphs[i].y0, top) << i;
    EXPECT_FLOAT_EQ(layout.glyphs[i].y1, top + 10.0f) << i;
  }
}

TEST(Typesetter, UnitsThatDrawNothingGetAnEmptyBoxAtThePen) {
  platform::Typesetter typesetter;
  TextLayout layout;
  // A space, an ideographic space, a line break and the second half of a
  // surrogate pair draw nothing; the pen still moves past the spaces.
  const std::u16string text = U16("a b　c\n😀");
  typesetter.Layout(text, Style(0, LineBreakRules::Words), layout);
  ASSERT_EQ(layout.glyphs.size(), 8u);
  // One entry per unit: a, space, b, ideographic space, c, line break, then the two surrogates.
  // The first surrogate carries the drawn glyph and the second is the empty one.
  const bool visible[] = {true, false, true, false, true, false, true, false};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(layout.glyphs[i].Visible(), visible[i]) << i;
  EXPECT_FLOAT_EQ(layout.glyphs[1].x0, 5.0f);   // after "a"
  EXPECT_FLOAT_EQ(layout.glyphs[2].x0, 10.0f);  // after "a "
  // The pen reaches 15 after "a b", and the ideographic space adds 10, the full font size.
  EXPECT_FLOAT_EQ(layout.glyphs[4].x0, 25.0f);  // the ideographic space is one em
  EXPECT_FLOAT_EQ(layout.glyphs[1].y0, layout.glyphs[1].y1);
}

// In a box 100 by 50, centring gives x = (100 - 10) / 2 = 45 and y = (50 - 12) / 2 + 1 = 20. Right
// and bottom give 100 - 10 = 90 and 50 - 12 + 1 = 39. If the two trailing spaces counted, the line
// would be 20 wide and x would come out as 40 and 80.
TEST(Typesetter, AlignsTheInkInsideTheBox) {
  struct Case {
    HorizontalAlign align;
    VerticalAlign valign;
    float x0, y0;
  };
  // "ab" is 10 wide; one line is 12 high with the ink from 1 to 11. The
  // trailing spaces hang and do not move centred or right-aligned text.
  const Case cases[] = {
      {HorizontalAlign::Left, VerticalAlign::Top, 0, 1},
      {HorizontalAlign::Center, VerticalAlign::Middle, 45, 20},
      {HorizontalAlign::Right, VerticalAlign::Bottom, 90, 39},
  };
  platform::Typesetter typesetter;
  TextLayout layout;
  for (const Case& c : cases) {
    TextStyle style = Style(100, LineBreakRules::Words);
    // Replaces the height of 100 from Style, on which the expected middle and bottom positions
    // depend.
    style.height = 50;
    style.align = c.align;
    style.valign = c.valign;
    typesetter.Layout(U16("ab  "), style, layout);
    EXPECT_FLOAT_EQ(layout.glyphs[0].x0, c.x0) << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(layout.glyphs[0].y0, c.y0) << static_cast<int>(c.valign);
  }
}

}  // namespace
