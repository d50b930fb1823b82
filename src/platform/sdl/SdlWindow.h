#pragma once

#include <filesystem>
#include <string>

#include "platform/scene/LayoutMath.h"
#include "platform/sdl/Picture.h"

struct SDL_Window;
struct SDL_Renderer;

namespace platform::sdl {

// The game's window and its renderer. Everything is drawn in the portrait
// reference resolution; SDL scales it to the window and letterboxes the
// rest, and maps mouse and touch positions back, so the layout and the hit
// tests never see window pixels (a position in a letterbox band lies
// outside the reference screen, as OutputArea() does). A hidden window on SDL's offscreen driver
// makes the same frames without a display, for screenshots.
class SdlWindow {
 public:
  struct Options {
    std::string title = "Solmea RPG";
    int width = 540;  // window size in screen coordinates
    int height = 960;
    bool hidden = false;  // offscreen: no display needed, no vsync
    // The class (X11) and app id (Wayland) the desktop matches the window
    // to its launcher entry by; empty: the executable's name.
    std::string windowClass{};
    // The window's icon, a picture rasterised small; empty: none.
    std::filesystem::path iconFile{};
  };

  explicit SdlWindow(const Options& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }

  // Shows what was drawn (waiting for the display with vsync).
  void Present();
  // Physical pixels per reference pixel, for rasterising pictures sharply.
  float PixelScale() const;
  // The whole window in reference pixels around the game's box, its
  // letterbox bands included.
  ScreenRect OutputArea() const;
  // Writes what the renderer holds now as a PNG, the whole window with its
  // bands; throws SdlError on failure.
  void SavePng(const std::filesystem::path& file) const;
  // What the renderer holds now, the whole window in physical pixels.
  Picture ReadFrame() const;

 private:
  void OutputSize(int& width, int& height) const;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace platform::sdl
