#include "platform/sdl/GlyphAtlas.h"

#include <SDL.h>

#include "platform/sdl/SdlError.h"

namespace platform::sdl {
namespace {

// Empty pixels around each glyph, so linear filtering never reads a neighbour.
constexpr int Padding = 2;

}  // namespace

GlyphAtlas::GlyphAtlas()
    : pixels_(SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888)) {
  if (!pixels_) throw SdlError("cannot make the glyph atlas");
  Clear();
}

GlyphAtlas::~GlyphAtlas() {
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_FreeSurface(pixels_);
}

void GlyphAtlas::Clear() {
  SDL_FillRect(pixels_, nullptr, SDL_MapRGBA(pixels_->format, 255, 255, 255, 0));
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  dirty_ = true;
}

void GlyphAtlas::StartOver() {
  Clear();
  ++generation_;
}

std::optional<GlyphAtlas::Place> GlyphAtlas::Add(SDL_Surface* glyph, int x, int y, int width,
                                                 int height) {
  const int cellWidth = width + 2 * Padding, cellHeight = height + 2 * Padding;
  if (cellWidth > Size || cellHeight > Size) return std::nullopt;
  if (shelfX_ + cellWidth > Size) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_;
    shelfHeight_ = 0;
  }
  if (shelfY_ + cellHeight > Size) StartOver();
  const Place place{shelfX_ + Padding, shelfY_ + Padding};
  SDL_Rect from{x, y, width, height};
  SDL_Rect to{place.x, place.y, width, height};
  // A plain copy: the glyph's alpha is its coverage, not something to blend.
  SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(glyph, &from, pixels_, &to);
  shelfX_ += cellWidth;
  if (cellHeight > shelfHeight_) shelfHeight_ = cellHeight;
  dirty_ = true;
  return place;
}

SDL_Texture* GlyphAtlas::Texture(SDL_Renderer* renderer) {
  if (texture_ && textureOwner_ != renderer) {
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (!texture_) {
    texture_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, Size, Size);
    if (!texture_) throw SdlError("cannot make the glyph texture");
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    textureOwner_ = renderer;
    dirty_ = true;
  }
  if (dirty_) {
    SDL_UpdateTexture(texture_, nullptr, pixels_->pixels, pixels_->pitch);
    dirty_ = false;
  }
  return texture_;
}

}  // namespace platform::sdl
