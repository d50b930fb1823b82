#pragma once

#include "platform/text/Font.h"

namespace platform {

// The headless font: every wide or full-width character (kana, kanji,
// full-width punctuation, and the characters of ambiguous width that
// Japanese fonts draw wide) is one em across, every other character half an
// em, and marks that join the previous letter take no room. Lines are 1.2 em
// apart. Nothing here depends on installed fonts, so tests and benchmarks see
// the same meshes everywhere.
class FixedMetricsFont final : public Font {
 public:
  static constexpr float LineSpacing = 1.2f;
  static constexpr float Ascent = 0.8f;
  static constexpr float Descent = 0.2f;

  GlyphMetrics Glyph(char32_t codePoint, float size) override;
  float LineHeight(float size) override { return LineSpacing * size; }
  float Baseline(float size) override {
    return (LineSpacing - Ascent - Descent) * 0.5f * size + Ascent * size;
  }

  // The advance in ems: 0, 0.5 or 1.
  static float AdvanceInEms(char32_t codePoint);
};

}  // namespace platform
