#include "platform/sdl/PictureRaster.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform::sdl {
namespace {

bool IsVector(const std::filesystem::path& file) { return file.extension() == ".svg"; }

// Whether every pixel is fully opaque: such a picture is copied, not blended,
// which the software renderer does several times faster.
bool IsOpaque(SDL_Surface* surface) {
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

SDL_Surface* Decode(const std::filesystem::path& file, int width, int height) {
  if (!IsVector(file)) return IMG_Load(file.c_str());
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  if (!in) return nullptr;
  // Rasterised to fit the box in its own proportions; stretched below.
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, width, height);
  SDL_RWclose(in);
  return surface;
}

}  // namespace

PictureRaster RasterisePicture(const std::filesystem::path& file, int width, int height) {
  SDL_Surface* decoded = Decode(file, width, height);
  if (!decoded) return {nullptr, false, IMG_GetError()};
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (!argb) return {nullptr, false, SDL_GetError()};
  if (argb->w != width || argb->h != height) {
    SDL_Surface* boxed = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, argb->format->format);
    if (!boxed || SDL_SoftStretchLinear(argb, nullptr, boxed, nullptr) != 0) {
      SDL_FreeSurface(argb);
      if (boxed) SDL_FreeSurface(boxed);
      return {nullptr, false, SDL_GetError()};
    }
    SDL_FreeSurface(argb);
    argb = boxed;
  }
  return {argb, IsOpaque(argb), {}};
}

}  // namespace platform::sdl
