#include "platform/sdl/GlyphAtlas.h"

#include <SDL.h>

#include "platform/sdl/SdlError.h"

namespace platform::sdl {
namespace {

// Empty pixels around each glyph, so linear filtering never reads a neighbour.
constexpr int Padding = 2;

}  // namespace

GlyphAtlas::~GlyphAtlas() {
  if (texture_) SDL_DestroyTexture(texture_);
}

void GlyphAtlas::StartOver() {
  width_ = height_ = FirstSize;
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  uploads_.clear();
  // The texture is made again, empty, when it is next asked for.
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
  ++generation_;
  ++clears_;
}

std::optional<GlyphAtlas::Place> GlyphAtlas::Add(SDL_Surface* glyph, int x, int y, int width,
                                                 int height) {
  const int cellWidth = width + 2 * Padding, cellHeight = height + 2 * Padding;
  if (cellWidth > LargestSize || cellHeight > LargestSize) return std::nullopt;
  for (;;) {
    if (shelfX_ + cellWidth <= width_ && shelfY_ + cellHeight <= height_) break;
    if (shelfY_ + shelfHeight_ + cellHeight <= height_ && cellWidth <= width_) {
      shelfX_ = 0;
      shelfY_ += shelfHeight_;
      shelfHeight_ = 0;
      break;
    }
    // The shelves so far stay where they are: in a wider atlas the shelf in
    // use runs on, and a taller one has room for new shelves below.
    if (width_ < LargestSize && width_ <= height_) {
      width_ *= 2;
    } else if (height_ < LargestSize) {
      height_ *= 2;
    } else {
      StartOver();
      continue;
    }
    ++generation_;
  }
  const Place place{shelfX_ + Padding, shelfY_ + Padding};
  Upload upload{place.x, place.y, width, height,
                std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  // The glyph is white with its coverage in alpha, 32 bits a pixel, as the texture.
  SDL_Surface* argb = glyph->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? glyph
                          : SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return std::nullopt;
  SDL_LockSurface(argb);
  for (int row = 0; row < height; ++row) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(
                           static_cast<const Uint8*>(argb->pixels) + (y + row) * argb->pitch) +
                       x;
    std::copy(from, from + width, upload.pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
  }
  SDL_UnlockSurface(argb);
  if (argb != glyph) SDL_FreeSurface(argb);
  uploads_.push_back(std::move(upload));
  shelfX_ += cellWidth;
  if (cellHeight > shelfHeight_) shelfHeight_ = cellHeight;
  return place;
}

SDL_Texture* GlyphAtlas::MakeTexture(SDL_Renderer* renderer, int width, int height) {
  // A target, so that a grown atlas can copy the old one in on the GPU.
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, width, height);
  if (!texture) throw SdlError("cannot make the glyph texture");
  SDL_Texture* before = SDL_GetRenderTarget(renderer);
  SDL_SetRenderTarget(renderer, texture);
  // A new texture's pixels are undefined on most GPUs; the padding must be clear.
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 0);
  SDL_RenderClear(renderer);
  if (texture_) {
    // Copied as it is: SDL's software renderer draws a quad of one colour as
    // a copy tinted through the texture's modulation and leaves it set, which
    // would bake the last tint drawn into every glyph held so far.
    SDL_SetTextureColorMod(texture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture_, 255);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    const SDL_Rect old{0, 0, textureWidth_, textureHeight_};
    SDL_RenderCopy(renderer, texture_, nullptr, &old);
  }
  SDL_SetRenderTarget(renderer, before);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

SDL_Texture* GlyphAtlas::Texture(SDL_Renderer* renderer) {
  if (texture_ && textureOwner_ != renderer) {
    // Another renderer cannot read this one's texture, and no copy is kept.
    StartOver();
  }
  if (!texture_ || textureWidth_ != width_ || textureHeight_ != height_) {
    SDL_Texture* grown = MakeTexture(renderer, width_, height_);
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = grown;
    textureWidth_ = width_;
    textureHeight_ = height_;
    textureOwner_ = renderer;
  }
  for (const Upload& upload : uploads_) {
    const SDL_Rect to{upload.x, upload.y, upload.width, upload.height};
    SDL_UpdateTexture(texture_, &to, upload.pixels.data(),
                      upload.width * static_cast<int>(sizeof(std::uint32_t)));
  }
  uploads_.clear();
  return texture_;
}

std::size_t GlyphAtlas::TextureBytes() const {
  return static_cast<std::size_t>(textureWidth_) * textureHeight_ * sizeof(std::uint32_t);
}

}  // namespace platform::sdl
