#pragma once

namespace platform {

// One glyph as the font draws it at a given size, in reference pixels: the
// pen advance, the ink box relative to the pen on the baseline (y downwards,
// so `top` is negative for ink above the baseline) and where the glyph sits
// in the font's texture. A glyph without ink (a space) has an empty box.
struct GlyphMetrics {
  float advance = 0.0f;
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
  float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
  bool HasInk() const { return right > left && bottom > top; }
};

// Where label layout gets its glyph metrics from. The window's back end
// measures a real Japanese font; the headless one uses fixed metrics so that
// meshes are the same on every machine. Sizes are the label's font size in
// reference pixels.
class Font {
 public:
  virtual ~Font() = default;

  virtual GlyphMetrics Glyph(char32_t codePoint, float size) = 0;
  // Distance between the baselines of two lines.
  virtual float LineHeight(float size) = 0;
  // Distance from the top of a line to its baseline.
  virtual float Baseline(float size) = 0;
};

}  // namespace platform
