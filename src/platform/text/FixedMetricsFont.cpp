/*
 * Computes glyph advances and boxes from Unicode character properties alone. Glyph scales the
 * result of AdvanceInEms by the font size and adds a box only for visible characters.
 */
#include "platform/text/FixedMetricsFont.h"

#include <unicode/uchar.h>

#include "platform/text/TextChars.h"

namespace platform {

float FixedMetricsFont::AdvanceInEms(char32_t codePoint) {
  if (IsLineBreakChar(codePoint)) return 0.0f;
  const auto category = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(codePoint)));
  // Must come before the width lookup: a combining accent such as U+0300 has ambiguous width and
  // would otherwise take a full em.
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR ||
      category == U_CONTROL_CHAR)
    return 0.0f;
  switch (u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_EAST_ASIAN_WIDTH)) {
    case U_EA_WIDE:
    case U_EA_FULLWIDTH:
    case U_EA_AMBIGUOUS: return 1.0f;
    default: return 0.5f;
  }
}

GlyphMetrics FixedMetricsFont::Glyph(char32_t codePoint, float size) {
  GlyphMetrics glyph;
  glyph.advance = AdvanceInEms(codePoint) * size;
  // A space keeps its advance but has an empty box.
  if (glyph.advance <= 0.0f || IsBlankChar(codePoint)) return glyph;
  glyph.left = 0.0f;
  glyph.right = glyph.advance;
  glyph.top = -Ascent * size;
  glyph.bottom = Descent * size;
  // No texture headless: each glyph spans the whole of it.
  glyph.u0 = 0.0f;
  glyph.v0 = 0.0f;
  glyph.u1 = 1.0f;
  glyph.v1 = 1.0f;
  return glyph;
}

}  // namespace platform
