#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/sdl/FontLookup.h"
#include "platform/sdl/GlyphAtlas.h"
#include "platform/text/Font.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::sdl {

// A real font for labels, drawn from one glyph atlas. Advances come from one
// master size scaled to the label's size, so a layout is the same at every
// window size; the ink is rasterised at one of two sizes, whichever is
// nearer the label's size in physical pixels, and scaled when drawn. Lines are spaced a little
// wider than the em, with the ideographic em box centred in the line.
class SdlFont final : public Font {
 public:
  static constexpr float LineSpacing = 1.25f;

  explicit SdlFont(const FontFace& face);
  ~SdlFont() override;
  SdlFont(const SdlFont&) = delete;
  SdlFont& operator=(const SdlFont&) = delete;

  GlyphMetrics Glyph(char32_t codePoint, float size) override;
  float LineHeight(float size) override { return LineSpacing * size; }
  float Baseline(float size) override;

  GlyphAtlas& Atlas() { return atlas_; }
  // Physical pixels per reference pixel. A change that moves labels to
  // another raster size starts the atlas over.
  void SetPixelScale(float scale);

 private:
  // What one glyph looks like at a raster size, in that size's pixels, and
  // where it lies in the atlas, in texels.
  struct Raster {
    float left = 0, top = 0, right = 0, bottom = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };

  float AdvanceAtMaster(char32_t codePoint);
  Raster Rasterise(char32_t codePoint, int sizeIndex);
  // The face set to a raster size.
  TTF_Font* AtSize(int sizeIndex);

  static constexpr int RasterSizes[3] = {32, 64, 128};
  // The size advances are measured at, whole pixels at this size, so that
  // layout does not depend on the size a label is drawn at.
  static constexpr int MasterIndex = 1;
  TTF_Font* font_ = nullptr;
  int fontSizeIndex_ = MasterIndex;
  GlyphAtlas atlas_;
  std::unordered_map<char32_t, float> advances_;
  std::unordered_map<std::uint64_t, Raster> rasters_;
  std::uint32_t rasterClears_ = 0;
  float pixelScale_ = 0.5f;
};

}  // namespace platform::sdl
