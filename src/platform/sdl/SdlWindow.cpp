#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/scene/Layout.h"
#include "platform/sdl/PictureRaster.h"
#include "platform/sdl/SdlError.h"
#include "platform/sdl/WholeOutput.h"

namespace platform::sdl {

SdlWindow::SdlWindow(const Options& options) {
  if (options.hidden) {
    // Over the environment's SDL_VIDEODRIVER, which a desktop session may
    // set: a hidden window never needs the display.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Drawn in memory only: no GL driver is needed to show the frame.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  }
  // SDL reads the window's class from these variables alone, when it opens
  // the display; one the user set stays.
  if (!options.windowClass.empty()) {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
  }
  // Linear filtering keeps scaled pictures and glyphs smooth.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw SdlError("SDL video");
  const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                       (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw SdlError("cannot open the window");
  }
  SDL_SetWindowMinimumSize(window_, 270, 480);
  if (!options.hidden && !options.iconFile.empty()) {
    // Taskbars show it at 16 to 64 pixels; a picture that cannot be made leaves SDL's own.
    const PictureRaster icon = RasterisePicture(options.iconFile, 64, 64);
    if (icon.surface) SDL_SetWindowIcon(window_, icon.surface.get());
  }
  const Uint32 rendererFlags =
      options.hidden ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
  // A desktop without a GPU still gets a window, drawn in software.
  if (!renderer_ && !options.hidden)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw SdlError("cannot make a renderer");
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderSetLogicalSize(renderer_, static_cast<int>(Layout::ReferenceWidth),
                           static_cast<int>(Layout::ReferenceHeight));
}

SdlWindow::~SdlWindow() {
  // The renderer draws into the window, so it goes first, and the subsystems both rely on go last.
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::Present() { SDL_RenderPresent(renderer_); }

float SdlWindow::PixelScale() const {
  float x = 1.0f, y = 1.0f;
  SDL_RenderGetScale(renderer_, &x, &y);
  // The smaller axis is the one that limits the fit: a drawable 540 pixels wide gives 540 / 1080 =
  // 0.5.
  return x < y ? x : y;
}

ScreenRect SdlWindow::OutputArea() const { return OutputAroundGame(renderer_); }

namespace {

// With no rectangle SDL reads its viewport: the whole output, bands and all,
// while it is opened to that.
void ReadOutput(SDL_Renderer* renderer, SDL_Surface& into) {
  const WholeOutput whole(renderer);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, into.pixels, into.pitch) != 0)
    throw SdlError("cannot read the frame");
}

}  // namespace

void SdlWindow::OutputSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
    throw SdlError("cannot read the window's size");
}

void SdlWindow::SavePng(const std::filesystem::path& file) const {
  int width = 0, height = 0;
  OutputSize(width, height);
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
      &SDL_FreeSurface);
  if (!surface) throw SdlError("cannot make the screenshot surface");
  ReadOutput(renderer_, *surface);
  if (IMG_SavePNG(surface.get(), file.c_str()) != 0)
    throw SdlError("cannot write " + file.string());
}

Picture SdlWindow::ReadFrame() const {
  Picture frame;
  OutputSize(frame.width, frame.height);
  frame.pixels.resize(static_cast<std::size_t>(frame.width) *
                      static_cast<std::size_t>(frame.height));
  static_assert(sizeof(Color) == 4, "a pixel of RGBA32 is one Color");
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), frame.width, frame.height, 32,
                                         frame.width * 4, SDL_PIXELFORMAT_RGBA32),
      &SDL_FreeSurface);
  if (!surface) throw SdlError("cannot make the frame's surface");
  ReadOutput(renderer_, *surface);
  return frame;
}

}  // namespace platform::sdl
