#include "platform/sdl/SdlFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>

#include "platform/sdl/SdlError.h"

namespace platform::sdl {
namespace {

// The ideographic em box of a Japanese font sits this far above the baseline.
constexpr float EmAscent = 0.88f;
// Drawn for letters the font lacks, so a gap never hides a missing letter.
constexpr char32_t Replacement = U'\u25A1';

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\u3000' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0';
}

// The smallest rectangle holding every pixel with coverage. The glyphs come
// 32 bits a pixel, so their alpha is read from the word itself, not through
// a call per pixel, which a page's tap paid for every new glyph.
SDL_Rect InkBounds(SDL_Surface* surface) {
  const SDL_PixelFormat* format = surface->format;
  if (format->BytesPerPixel != 4 || format->Amask == 0)
    return SDL_Rect{0, 0, surface->w, surface->h};
  const Uint32 alpha = format->Amask;
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      if ((row[x] & alpha) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = y;
    }
  }
  SDL_UnlockSurface(surface);
  if (x1 < 0) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The raster size for a label drawn at this many physical pixels: the
// smallest one drawn at most a quarter larger. Text drawn small in a small
// window then costs a quarter of the atlas, and is scaled down less.
int RasterIndex(float physicalSize) {
  if (physicalSize <= 40.0f) return 0;
  return physicalSize <= 80.0f ? 1 : 2;
}

}  // namespace

SdlFont::SdlFont(const FontFace& face) {
  if (!TTF_WasInit() && TTF_Init() != 0) throw SdlError("SDL_ttf");
  // One face for every raster size: FreeType keeps megabytes of tables per
  // face of a CJK font, and only the size changes between them.
  font_ = TTF_OpenFontIndex(face.file.c_str(), RasterSizes[MasterIndex], face.index);
  if (!font_) throw SdlError("cannot open the font " + face.file.string());
  // Light hinting keeps shapes true when the glyphs are scaled.
  TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
}

SdlFont::~SdlFont() {
  if (font_) TTF_CloseFont(font_);
  TTF_Quit();
}

TTF_Font* SdlFont::AtSize(int sizeIndex) {
  if (sizeIndex != fontSizeIndex_ && TTF_SetFontSize(font_, RasterSizes[sizeIndex]) == 0)
    fontSizeIndex_ = sizeIndex;
  return font_;
}

void SdlFont::SetPixelScale(float scale) {
  // Small changes (a window dragged a little) keep the glyphs as they are,
  // so a resize does not lay every label out again at each step.
  if (!(scale > 0.0f) || (scale < pixelScale_ * 1.25f && scale > pixelScale_ / 1.25f)) return;
  pixelScale_ = scale;
  atlas_.StartOver();
}

float SdlFont::Baseline(float size) { return ((LineSpacing - 1.0f) * 0.5f + EmAscent) * size; }

float SdlFont::AdvanceAtMaster(char32_t codePoint) {
  if (auto it = advances_.find(codePoint); it != advances_.end()) return it->second;
  int minX, maxX, minY, maxY, advance = 0;
  if (TTF_GlyphMetrics32(AtSize(MasterIndex), codePoint, &minX, &maxX, &minY, &maxY, &advance) != 0)
    advance = 0;
  const float ems = static_cast<float>(advance) / static_cast<float>(RasterSizes[MasterIndex]);
  advances_.emplace(codePoint, ems);
  return ems;
}

SdlFont::Raster SdlFont::Rasterise(char32_t codePoint, int sizeIndex) {
  TTF_Font* font = AtSize(sizeIndex);
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> glyph(
      TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255}), &SDL_FreeSurface);
  if (!glyph) return {};
  const SDL_Rect ink = InkBounds(glyph.get());
  if (ink.w == 0) return {};
  auto place = atlas_.Add(glyph.get(), ink.x, ink.y, ink.w, ink.h);
  if (!place) return {};
  // The glyph's surface starts at the pen, its top a font ascent above the baseline.
  const float ascent = static_cast<float>(TTF_FontAscent(font));
  return Raster{static_cast<float>(ink.x),
                static_cast<float>(ink.y) - ascent,
                static_cast<float>(ink.x + ink.w),
                static_cast<float>(ink.y + ink.h) - ascent,
                static_cast<float>(place->x),
                static_cast<float>(place->y),
                static_cast<float>(place->x + ink.w),
                static_cast<float>(place->y + ink.h)};
}

GlyphMetrics SdlFont::Glyph(char32_t codePoint, float size) {
  if (!IsBlank(codePoint) && !TTF_GlyphIsProvided32(font_, codePoint)) codePoint = Replacement;
  GlyphMetrics metrics;
  metrics.advance = AdvanceAtMaster(codePoint) * size;
  if (IsBlank(codePoint)) return metrics;

  // An atlas that started over has dropped every place handed out before.
  if (atlas_.Clears() != rasterClears_) {
    rasters_.clear();
    rasterClears_ = atlas_.Clears();
  }
  const int sizeIndex = RasterIndex(size * pixelScale_);
  const std::uint64_t key = (static_cast<std::uint64_t>(codePoint) << 2) | sizeIndex;
  auto it = rasters_.find(key);
  if (it == rasters_.end()) it = rasters_.emplace(key, Rasterise(codePoint, sizeIndex)).first;
  const Raster& r = it->second;
  const float scale = size / static_cast<float>(RasterSizes[sizeIndex]);
  metrics.left = r.left * scale;
  metrics.top = r.top * scale;
  metrics.right = r.right * scale;
  metrics.bottom = r.bottom * scale;
  // In texels, so a grown atlas keeps its places; the mesh wants fractions of it.
  const float width = static_cast<float>(atlas_.Width());
  const float height = static_cast<float>(atlas_.Height());
  metrics.u0 = r.u0 / width;
  metrics.v0 = r.v0 / height;
  metrics.u1 = r.u1 / width;
  metrics.v1 = r.v1 / height;
  return metrics;
}

}  // namespace platform::sdl
