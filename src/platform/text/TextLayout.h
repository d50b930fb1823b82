#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/LineBreaker.h"

namespace platform {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// How a text is to be set: its font size, the box it is set in (reference
// pixels; a width of 0 or less sets every paragraph on one line), the
// alignment inside that box and the line-breaking rules.
struct TextStyle {
  float size = 40.0f;
  float width = 0.0f;
  float height = 0.0f;
  HorizontalAlign align = HorizontalAlign::Center;
  VerticalAlign valign = VerticalAlign::Middle;
  LineBreakRules rules = LineBreakRules::Words;
};

// Where one 16-bit unit of the text is drawn, relative to the box's top
// left corner with y downwards, and which part of the font's texture it
// shows. Units that draw nothing (spaces, line breaks, the second half of a
// surrogate pair) have an empty box at the pen position on the baseline.
struct PlacedGlyph {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
  bool Visible() const { return x1 > x0 && y1 > y0; }
};

// A text set in lines: one placed glyph per unit, in text order, and the
// unit index at which each line starts. Line breaks chosen by the layout add
// no units, so glyph n is always unit n of the text. A text that ends in a
// line break has an empty last line starting at its length.
struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<std::int32_t> lineStarts;
};

}  // namespace platform
