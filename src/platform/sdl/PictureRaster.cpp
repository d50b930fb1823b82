#include "platform/sdl/PictureRaster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <utility>

namespace platform::sdl {
namespace {

bool IsVector(const std::filesystem::path& file) { return file.extension() == ".svg"; }

}  // namespace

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

namespace {

SDL_Surface* Decode(const std::filesystem::path& file, int width, int height) {
  if (!IsVector(file)) return IMG_Load(file.c_str());
  SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
  if (!in) return nullptr;
  // Rasterised to fit the box in its own proportions; stretched below.
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, width, height);
  SDL_RWclose(in);
  return surface;
}

// RGBA bytes (what the vector rasteriser writes) turned into ARGB in place:
// red and blue trade places in every pixel.
void SwapRedAndBlue(SDL_Surface* surface) {
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < surface->w; ++x) std::swap(row[4 * x], row[4 * x + 2]);
  }
  SDL_UnlockSurface(surface);
}

PictureRaster Failed(std::string problem) {
  PictureRaster failed;
  failed.problem = std::move(problem);
  return failed;
}

}  // namespace

void SurfaceFree::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

PictureRaster RasterisePicture(const std::filesystem::path& file, int width, int height) {
  SurfacePtr picture(Decode(file, width, height));
  if (!picture) return Failed(IMG_GetError());
  const Uint32 format = picture->format->format;
  // 32-bit RGBA is reordered where it lies; anything else (a paletted or
  // opaque PNG) is converted once.
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) {
    picture.reset(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!picture) return Failed(SDL_GetError());
  }
  if (picture->w != width || picture->h != height) {
    SurfacePtr boxed(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, picture->format->format));
    if (!boxed || SDL_SoftStretchLinear(picture.get(), nullptr, boxed.get(), nullptr) != 0)
      return Failed(SDL_GetError());
    picture = std::move(boxed);
  }
  PictureRaster raster;
  if (picture->format->format == SDL_PIXELFORMAT_ABGR8888) {
    SwapRedAndBlue(picture.get());
    raster.surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(
        picture->pixels, width, height, 32, picture->pitch, SDL_PIXELFORMAT_ARGB8888));
    if (!raster.surface) return Failed(SDL_GetError());
    raster.pixelOwner = std::move(picture);
  } else {
    raster.surface = std::move(picture);
  }
  raster.opaque = IsOpaque(raster.surface.get());
  return raster;
}

}  // namespace platform::sdl
