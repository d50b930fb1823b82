#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/WindowBackEnd.h"
#include "platform/audio/AudioOutput.h"
#include "platform/sdl/Picture.h"

namespace platform::sdl {
class SdlWindow;
class SdlFont;
class SceneRenderer;
class SdlGameLoop;
}  // namespace platform::sdl

namespace app {

struct PrefetchPlan;
struct Progress;

struct WindowOptions {
  // Non-empty: draw on SDL's offscreen driver and write the final frame here.
  std::filesystem::path screenshot{};
  // Played first, as at the headless prompt; empty for none.
  std::filesystem::path script{};
  int width = 540;  // window size in screen coordinates, portrait 9:16
  int height = 960;
  bool offscreen = false;  // no display: SDL's offscreen driver
  // A larger picture budget, so that more of the scenes' pictures are made
  // ahead of time and kept.
  bool preloadPictures = false;
  // The player's own MIDI soundfonts (SDL_SOUNDFONTS); empty: Debian's.
  std::string soundFonts{};
};

// The game in a window: the SDL back end draws the scenes with a Japanese
// font found through fontconfig, takes taps, clicks and keys, and the
// game's clips play through the mixer. The window is made before the game
// and goes after it, since the game's font keeps a texture of the window's
// renderer.
class WindowGame {
 public:
  WindowGame(const GameOptions& options, const WindowOptions& window);
  ~WindowGame();
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  GameApp& Game() { return *game_; }
  // One frame of the game's clock and its drawing, not yet shown; a frame
  // that would show nothing new is not drawn.
  void Frame(double elapsedSeconds);
  // Draws the scenes as they stand.
  void Draw();
  // Shows the drawn frame, if the last one was drawn; SDL batches the
  // drawing until then.
  void Present();
  void SaveScreenshot(const std::filesystem::path& file);
  // Writes the frame as it was last drawn, without drawing it again.
  void SaveDrawnFrame(const std::filesystem::path& file);
  platform::sdl::Picture ReadDrawnFrame() const;
  // Plays until the window is closed.
  void Run();
  // Plays a script of driver commands through the window's events and
  // frames, as a player's taps and keys would go; returns its exit status.
  // afterEachFrame runs once each of its frames has been shown.
  int Play(std::istream& script, std::ostream& out, std::ostream& err,
           std::function<void()> afterEachFrame = {});

 private:
  Progress SavedProgress();
  void Prefetch(const PrefetchPlan& plan);
  // The pictures of the scene on top and of those a tap there opens.
  void PrefetchAroundShownScene();

  std::unique_ptr<platform::sdl::SdlWindow> window_;
  // The window's device, or on a web page the page's.
  WindowDevice device_;
  // Before the game, whose audio sources stop their clips as it goes.
  std::unique_ptr<platform::AudioOutput> speakers_;
  std::unique_ptr<GameApp> game_;
  std::unique_ptr<platform::sdl::SceneRenderer> renderer_;
  std::unique_ptr<platform::sdl::SdlGameLoop> loop_;
  bool drawn_ = false;
  std::uint64_t plannedAtLoad_ = 0;  // the scene loads the prefetch last planned for
};

// Plays in a window until it is closed; with a screenshot file, plays the
// script without a display and writes the last frame as a PNG instead.
// Returns the process exit status.
int RunInWindow(const GameOptions& options, WindowOptions window, std::ostream& out,
                std::ostream& err);

}  // namespace app
