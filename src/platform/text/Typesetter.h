#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/text/Font.h"
#include "platform/text/LineBreaker.h"
#include "platform/text/TextLayout.h"

namespace platform {

// Sets texts in lines for labels: measures each letter with the font,
// breaks paragraphs that are wider than their box where the line-breaking
// rules allow (a run with no allowed break that is wider than the box is cut
// between letters), and places the letters by the alignment. One per engine;
// it owns the font and the line breakers, which are costly to make, and
// reuses its work lists, so setting a text allocates only while they grow.
class Typesetter {
 public:
  // Starts with the headless fixed metrics.
  Typesetter();
  ~Typesetter();
  Typesetter(const Typesetter&) = delete;
  Typesetter& operator=(const Typesetter&) = delete;

  // The window's back end hands in the real font here.
  void SetFont(std::unique_ptr<Font> font);
  Font& GetFont() { return *font_; }

  // Fills `out` for the text; its lists keep their capacity.
  void Layout(std::u16string_view text, const TextStyle& style, TextLayout& out);

 private:
  void BreakParagraph(std::u16string_view text, std::int32_t begin, std::int32_t end,
                      const TextStyle& style, std::vector<std::int32_t>& lineStarts);
  void SplitInsideRun(std::u16string_view text, std::int32_t begin, std::int32_t end, float width,
                      std::int32_t& lineStart, float& lineWidth,
                      std::vector<std::int32_t>& lineStarts) const;
  float Advance(std::int32_t begin, std::int32_t end) const;
  float InkAdvance(std::u16string_view text, std::int32_t begin, std::int32_t end) const;
  LineBreaker& Breaker(LineBreakRules rules);

  std::unique_ptr<Font> font_;
  std::unique_ptr<LineBreaker> words_;
  std::unique_ptr<LineBreaker> japanese_;
  std::vector<GlyphMetrics> metrics_;  // one per unit of the text being set
};

}  // namespace platform
