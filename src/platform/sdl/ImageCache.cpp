#include "platform/sdl/ImageCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "platform/core/Log.h"

namespace platform::sdl {
namespace {

// Whole physical pixels: a picture of exactly its drawn size is copied
// without scaling, which is both sharper and faster.
int WholePixels(float pixels) { return std::max(1, static_cast<int>(std::ceil(pixels))); }

bool IsVector(const std::string& path) { return path.ends_with(".svg"); }

// Whether every pixel is fully opaque: such a picture is copied, not blended,
// which the software renderer does several times faster.
bool IsOpaque(SDL_Surface* surface) {
  if (!surface->format->Amask) return true;
  SDL_LockSurface(surface);
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                      y * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
      if ((row[x] & surface->format->Amask) != surface->format->Amask) {
        opaque = false;
        break;
      }
  }
  SDL_UnlockSurface(surface);
  return opaque;
}

}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, std::filesystem::path assetDir)
    : renderer_(renderer), assetDir_(std::move(assetDir)) {}

ImageCache::~ImageCache() { Clear(); }

void ImageCache::Clear() {
  for (auto& [key, image] : textures_) SDL_DestroyTexture(image.texture);
  textures_.clear();
}

const ImageCache::Image* ImageCache::Get(const std::string& path, float width, float height) {
  if (failed_.contains(path)) return nullptr;
  // Bitmaps have one size; vector pictures one per drawn size.
  const int w = IsVector(path) ? WholePixels(width) : 0;
  const int h = IsVector(path) ? WholePixels(height) : 0;
  const auto key = std::make_pair(path, (static_cast<std::uint64_t>(w) << 32) | h);
  if (auto it = textures_.find(key); it != textures_.end()) return &it->second;
  const Image image = Load(path, w, h);
  if (!image.texture) {
    failed_.insert(path);
    return nullptr;
  }
  ++arrivals_;
  return &textures_.emplace(key, image).first->second;
}

ImageCache::Image ImageCache::Load(const std::string& path, int width, int height) {
  const std::filesystem::path file = assetDir_ / path;
  SDL_Surface* surface = nullptr;
  if (IsVector(path) && width > 0) {
    if (SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb")) {
      surface = IMG_LoadSizedSVG_RW(in, width, height);
      SDL_RWclose(in);
    }
  } else {
    surface = IMG_Load(file.c_str());
  }
  if (!surface) {
    LogWarning("cannot read the picture " + path + ": " + IMG_GetError());
    return {};
  }
  const Image image{SDL_CreateTextureFromSurface(renderer_, surface), IsOpaque(surface)};
  SDL_FreeSurface(surface);
  if (!image.texture) LogWarning("cannot make a texture of " + path + ": " + SDL_GetError());
  return image;
}

}  // namespace platform::sdl
