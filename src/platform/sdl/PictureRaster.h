#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform::sdl {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A picture made ready to be copied without scaling: decoded (or, for a
// vector picture, rasterised at the size it is drawn) and then stretched
// once to exactly the box it is drawn in, so that no frame scales or blends
// more than the picture's own transparency asks. Uses no renderer, so any
// thread may make one.
struct PictureRaster {
  // Holds the surface's pixels when the surface is a view over a decoded
  // one turned into ARGB where it lay, so that a full-screen picture is
  // never held twice while it is made.
  SurfacePtr pixelOwner;
  SurfacePtr surface;   // 32-bit ARGB; none when the picture could not be made
  bool opaque = false;  // every pixel fully opaque: copied, not blended
  std::string problem;  // why there is no surface
  // Pixels held elsewhere instead of a surface (by a page's browser,
  // BrowserPicture.h): makes the texture of them, or none when it cannot.
  std::function<SDL_Texture*(SDL_Renderer*)> texture;
};

PictureRaster RasterisePicture(const std::filesystem::path& file, int width, int height);

// Whether every pixel of a 32-bit surface is fully opaque: such a picture is
// copied, not blended, which the software renderer does several times faster.
bool IsOpaque(SDL_Surface* surface);

}  // namespace platform::sdl
