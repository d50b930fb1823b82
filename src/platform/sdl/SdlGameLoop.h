#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {
class Engine;
class Scene;
}  // namespace platform

namespace platform::sdl {

// The frame loop of a window: events, one engine step with the frame's
// real length, drawing, and presenting in step with the display (or paced
// to 60 frames a second without vsync), until the window is closed.
class SdlGameLoop {
 public:
  struct Hooks {
    // One step of the game with the frame's length in seconds.
    std::function<void(float)> step;
    // What is drawn over the scenes this frame (ad banners).
    std::function<std::vector<Overlay>()> overlays;
  };

  SdlGameLoop(Engine& engine, SdlWindow& window, SceneRenderer& renderer, Hooks hooks);

  // Runs until the player quits, then logs how steady the frames were.
  void Run();
  // Draws the scenes as they stand with all their pictures, waiting for
  // any still being made, without presenting (for screenshots).
  void DrawFrame();
  // Draws them unless nothing has changed since the last frame drawn;
  // returns whether it drew, and so whether there is a frame to present.
  bool DrawFrameIfChanged();

  // Seconds of the last frame's step, drawing and presenting.
  double LastWorkSeconds() const { return lastWork_; }

 private:
  struct FrameStats {
    long long frames = 0;
    double totalWork = 0.0, longestWork = 0.0, longestInterval = 0.0;
    void Add(double interval, double work);
    std::string Summary(double seconds) const;
  };

  std::vector<Scene*> DrawnScenes();

  Engine& engine_;
  SdlWindow& window_;
  SceneRenderer& renderer_;
  SdlInput input_;
  Hooks hooks_;
  double lastWork_ = 0.0;
};

}  // namespace platform::sdl
