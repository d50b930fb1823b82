#include "platform/sdl/SdlDevice.h"

#include <SDL.h>

#include <utility>

#include "platform/device/SystemLanguage.h"

namespace platform::sdl {
namespace {

struct PixelSize {
  int width = 0;
  int height = 0;
};

PixelSize DrawableSize(SDL_Window* window) {
  PixelSize size;
  SDL_GetWindowSizeInPixels(window, &size.width, &size.height);
  return size;
}

}  // namespace

SdlDevice::SdlDevice(SDL_Window* window, std::string locale)
    : window_(window), locale_(std::move(locale)) {
  // SDL turns the screen saver off when video starts; the game's default is
  // the system's own setting until it asks otherwise.
  SDL_EnableScreenSaver();
}

// The same locale variables as the headless device's, not SDL's own reading
// of the environment, so a window and a headless run speak the same language.
std::string SdlDevice::SystemLanguage() const { return LanguageOfLocale(locale_); }

void SdlDevice::SetSleepTimeout(SleepTimeout timeout) {
  sleep_ = timeout;
  if (timeout == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

int SdlDevice::ScreenWidth() const { return DrawableSize(window_).width; }

int SdlDevice::ScreenHeight() const { return DrawableSize(window_).height; }

PixelRect SdlDevice::SafeArea() const {
  const PixelSize size = DrawableSize(window_);
  return {0, 0, size.width, size.height};
}

float SdlDevice::PixelsPerDp() const {
  float dpi = 0.0f;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0.0f))
    return 1.0f;
  // The window's pixels may be denser than the desktop's points.
  int points = 0, pixels = 0, unused = 0;
  SDL_GetWindowSize(window_, &points, &unused);
  SDL_GetWindowSizeInPixels(window_, &pixels, &unused);
  const float density = points > 0 && pixels > 0 ? static_cast<float>(pixels) / points : 1.0f;
  return dpi / 160.0f * density;
}

}  // namespace platform::sdl
