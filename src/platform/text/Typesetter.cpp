#include "platform/text/Typesetter.h"

#include "platform/text/FixedMetricsFont.h"
#include "platform/text/TextChars.h"
#include "platform/text/Utf16.h"

namespace platform {
namespace {

// Sums of advances pick up rounding; a line that fits exactly must not wrap.
bool Overflows(float used, float width) { return used > width + 0.001f + width * 1e-5f; }

std::int32_t ParagraphEnd(std::u16string_view text, std::int32_t from) {
  const auto size = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = from; i < size; ++i)
    if (IsLineBreakChar(text[i])) return i;
  return size;
}

// The units of the line break at `at`: "\r\n" counts as one break.
std::int32_t LineBreakLength(std::u16string_view text, std::int32_t at) {
  return text[at] == u'\r' && at + 1 < static_cast<std::int32_t>(text.size()) &&
                 text[at + 1] == u'\n'
             ? 2
             : 1;
}

}  // namespace

Typesetter::Typesetter() : font_(std::make_unique<FixedMetricsFont>()) {}

Typesetter::~Typesetter() = default;

void Typesetter::SetFont(std::unique_ptr<Font> font) {
  if (font) font_ = std::move(font);
}

LineBreaker& Typesetter::Breaker(LineBreakRules rules) {
  std::unique_ptr<LineBreaker>& slot = rules == LineBreakRules::Japanese ? japanese_ : words_;
  if (!slot) slot = std::make_unique<LineBreaker>(rules);
  return *slot;
}

float Typesetter::Advance(std::int32_t begin, std::int32_t end) const {
  float sum = 0.0f;
  for (std::int32_t i = begin; i < end; ++i) sum += metrics_[i].advance;
  return sum;
}

float Typesetter::InkAdvance(std::u16string_view text, std::int32_t begin, std::int32_t end) const {
  // Blanks at the end of a run hang past the edge of the box.
  while (end > begin && (IsBlankChar(text[end - 1]) || IsLineBreakChar(text[end - 1]))) --end;
  return Advance(begin, end);
}

void Typesetter::Layout(std::u16string_view text, const TextStyle& style, TextLayout& out) {
  const auto size = static_cast<std::int32_t>(text.size());
  out.glyphs.resize(text.size());
  out.lineStarts.clear();
  metrics_.resize(text.size());

  for (std::int32_t i = 0; i < size;) {
    std::size_t units = 1;
    const char32_t codePoint = CodePointAt(text, static_cast<std::size_t>(i), units);
    metrics_[i] = font_->Glyph(codePoint, style.size);
    if (units == 2) metrics_[i + 1] = GlyphMetrics{};
    i += static_cast<std::int32_t>(units);
  }

  // Explicit line breaks end paragraphs; each paragraph is broken on its own.
  for (std::int32_t begin = 0;;) {
    const std::int32_t end = ParagraphEnd(text, begin);
    out.lineStarts.push_back(begin);
    BreakParagraph(text, begin, end, style, out.lineStarts);
    if (end == size) break;
    begin = end + LineBreakLength(text, end);
  }

  const float lineHeight = font_->LineHeight(style.size);
  const float blockHeight = lineHeight * static_cast<float>(out.lineStarts.size());
  const float top = style.valign == VerticalAlign::Top      ? 0.0f
                    : style.valign == VerticalAlign::Bottom ? style.height - blockHeight
                                                            : (style.height - blockHeight) * 0.5f;
  const float baselineOffset = font_->Baseline(style.size);

  for (std::size_t line = 0; line < out.lineStarts.size(); ++line) {
    const std::int32_t begin = out.lineStarts[line];
    const std::int32_t end = line + 1 < out.lineStarts.size() ? out.lineStarts[line + 1]
                                                              : static_cast<std::int32_t>(size);
    const float inkWidth = InkAdvance(text, begin, end);
    float pen = style.align == HorizontalAlign::Left    ? 0.0f
                : style.align == HorizontalAlign::Right ? style.width - inkWidth
                                                        : (style.width - inkWidth) * 0.5f;
    const float baseline = top + lineHeight * static_cast<float>(line) + baselineOffset;
    for (std::int32_t i = begin; i < end; ++i) {
      const GlyphMetrics& m = metrics_[i];
      PlacedGlyph& g = out.glyphs[i];
      if (m.HasInk() && !IsBlankChar(text[i])) {
        g = PlacedGlyph{
            pen + m.left, baseline + m.top, pen + m.right, baseline + m.bottom, m.u0, m.v0, m.u1,
            m.v1};
      } else {
        g = PlacedGlyph{pen, baseline, pen, baseline};
      }
      pen += m.advance;
    }
  }
}

void Typesetter::BreakParagraph(std::u16string_view text, std::int32_t begin, std::int32_t end,
                                const TextStyle& style, std::vector<std::int32_t>& lineStarts) {
  // Most labels fit their box; they need no break search at all.
  if (style.width <= 0.0f || !Overflows(InkAdvance(text, begin, end), style.width)) return;

  LineBreaker& breaker = Breaker(style.rules);
  breaker.Reset(
      text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
  std::int32_t lineStart = begin;
  float lineWidth = 0.0f;  // with the blanks at its end
  std::int32_t runStart = begin;
  // Japanese may break between any two letters, but a break after a blank
  // keeps a phrase whole (a bracketed aside stays with its sentence), so an
  // overflowing line goes back to its last blank when that leaves the line
  // at least a third full.
  const bool preferBlanks = style.rules == LineBreakRules::Japanese;
  std::int32_t blankBreak = -1;
  float widthToBlank = 0.0f;
  for (std::int32_t next = breaker.Next(); next >= 0; next = breaker.Next()) {
    const std::int32_t runEnd = begin + next;
    if (runEnd <= runStart) continue;
    const float ink = InkAdvance(text, runStart, runEnd);
    if (runStart > lineStart && Overflows(lineWidth + ink, style.width)) {
      if (preferBlanks && blankBreak > lineStart && widthToBlank >= style.width / 3.0f &&
          !Overflows(lineWidth - widthToBlank + ink, style.width)) {
        lineStarts.push_back(blankBreak);
        lineStart = blankBreak;
        lineWidth -= widthToBlank;
      } else {
        lineStarts.push_back(runStart);
        lineStart = runStart;
        lineWidth = 0.0f;
      }
      blankBreak = -1;
    }
    if (Overflows(lineWidth + ink, style.width)) {
      SplitInsideRun(text, runStart, runEnd, style.width, lineStart, lineWidth, lineStarts);
      blankBreak = -1;
    } else {
      lineWidth += Advance(runStart, runEnd);
    }
    if (IsBlankChar(text[runEnd - 1])) {
      blankBreak = runEnd;
      widthToBlank = lineWidth;
    }
    runStart = runEnd;
  }
}

void Typesetter::SplitInsideRun(std::u16string_view text, std::int32_t begin, std::int32_t end,
                                float width, std::int32_t& lineStart, float& lineWidth,
                                std::vector<std::int32_t>& lineStarts) const {
  // A run with no allowed break that is wider than a whole line: cut it
  // between letters, never inside a surrogate pair, and let blanks hang.
  for (std::int32_t i = begin; i < end;) {
    std::size_t units = 1;
    const char32_t codePoint = CodePointAt(text, static_cast<std::size_t>(i), units);
    const auto next = i + static_cast<std::int32_t>(units);
    const float advance = Advance(i, next);
    if (i > lineStart && !IsBlankChar(codePoint) && advance > 0.0f &&
        Overflows(lineWidth + advance, width)) {
      lineStarts.push_back(i);
      lineStart = i;
      lineWidth = 0.0f;
    }
    lineWidth += advance;
    i = next;
  }
}

}  // namespace platform
