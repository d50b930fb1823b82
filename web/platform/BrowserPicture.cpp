// The page's pictures made by the browser (platform/sdl/BrowserPicture.h):
// web/page-pictures.js draws the file into pixels that it writes straight
// into the surface made here, then says it is done.
#include "platform/sdl/BrowserPicture.h"

#include <SDL.h>
#include <emscripten.h>

#include <map>
#include <utility>

namespace platform::sdl {
namespace {

struct Pending {
  PictureMade done;
  SurfacePtr surface;
};

std::map<int, Pending>& PendingPictures() {
  static std::map<int, Pending> pending;
  return pending;
}

}  // namespace

bool MakePictureInBrowser(const std::filesystem::path& file, int width, int height,
                          PictureMade done) {
  if (!EM_ASM_INT({ return Module['solmeaMakePicture'] ? 1 : 0; })) return false;
  static int lastToken = 0;
  const int token = ++lastToken;
  PendingPictures().emplace(token, Pending{std::move(done), nullptr});
  EM_ASM({ Module['solmeaMakePicture']($0, UTF8ToString($1), $2, $3); }, token, file.c_str(), width,
         height);
  return true;
}

}  // namespace platform::sdl

using platform::sdl::PendingPictures;

// Room for the pixels of the picture of that token: RGBA bytes, a row of
// width * 4 after the other, as the browser's image data holds them.
extern "C" EMSCRIPTEN_KEEPALIVE void* solmea_picture_pixels(int token, int width, int height) {
  const auto pending = PendingPictures().find(token);
  if (pending == PendingPictures().end()) return nullptr;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface || surface->pitch != width * 4) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  pending->second.surface.reset(surface);
  return surface->pixels;
}

// The browser is done with the picture of that token: drawn into its room,
// or not (`drawn` 0; the page's console says why).
extern "C" EMSCRIPTEN_KEEPALIVE void solmea_picture_made(int token, int drawn) {
  auto node = PendingPictures().extract(token);
  if (node.empty()) return;
  platform::sdl::PictureRaster raster;
  if (drawn && node.mapped().surface) {
    raster.surface = std::move(node.mapped().surface);
    raster.opaque = platform::sdl::IsOpaque(raster.surface.get());
  } else {
    raster.problem = "the browser could not draw it (see the page's console)";
  }
  node.mapped().done(std::move(raster));
}
