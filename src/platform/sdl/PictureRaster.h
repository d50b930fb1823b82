#pragma once

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace platform::sdl {

// A picture made ready to be copied without scaling: decoded (or, for a
// vector picture, rasterised at the size it is drawn) and then stretched
// once to exactly the box it is drawn in, so that no frame scales or blends
// more than the picture's own transparency asks. Uses no renderer, so any
// thread may make one.
struct PictureRaster {
  SDL_Surface* surface = nullptr;  // 32-bit ARGB, owned by whoever takes it
  bool opaque = false;             // every pixel fully opaque: copied, not blended
  std::string problem;             // why there is no surface
};

PictureRaster RasterisePicture(const std::filesystem::path& file, int width, int height);

}  // namespace platform::sdl
