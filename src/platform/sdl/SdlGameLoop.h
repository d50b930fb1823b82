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
class FixedStepLoop;
class Scene;
}  // namespace platform

namespace platform::sdl {

// The window as a host of the game's clock: each displayed frame takes the
// window's events, ticks the clock with the real time since the last frame,
// draws once and presents, in step with the display (or paced to 60 frames
// a second without vsync), until the window is closed. While the game needs
// no step and no picture is on its way, it rests: it waits for an event or
// the time the game gave (SDL_WaitEventTimeout; in a page the browser's
// animation frames stop until web/page-rest.js or a timer wakes it).
class SdlGameLoop {
 public:
  struct Hooks {
    // What is drawn over the scenes this frame (ad banners).
    std::function<std::vector<Overlay>()> overlays;
    // After a frame's steps, before it is drawn or skipped.
    std::function<void()> beforeDrawing;
  };

  SdlGameLoop(Engine& engine, FixedStepLoop& clock, SdlWindow& window, SceneRenderer& renderer,
              Hooks hooks);
  // The services' posts no longer wake it.
  ~SdlGameLoop();
  SdlGameLoop(const SdlGameLoop&) = delete;
  SdlGameLoop& operator=(const SdlGameLoop&) = delete;

  // One displayed frame after `elapsedSeconds` of real time: the events,
  // the clock's steps, the drawing, presenting. False when the player
  // asked to quit (nothing is stepped or drawn then).
  bool Frame(double elapsedSeconds);
  // Runs frames until the player quits, then logs how steady they were. In a
  // page it hands the frames to the browser's and never returns.
  void Run();
  // Draws the scenes as they stand with all their pictures, waiting for
  // any still being made, without presenting (for screenshots).
  void DrawFrame();
  // Draws them unless nothing has changed since the last frame drawn;
  // returns whether it drew, and so whether there is a frame to present.
  bool DrawFrameIfChanged();

  // Seconds of the last frame's steps, drawing and presenting.
  double LastWorkSeconds() const { return lastWork_; }

  // How soon the next frame is needed (StepDue.h): the game's next step,
  // or now while pictures are on their way.
  double SecondsUntilFrameNeeded();
  // Ends a rest early; any thread may call it (a service's callback posted).
  void Wake();
  // Whether it rests: no frames until a wake.
  bool Resting() const;

 private:
  struct FrameStats {
    long long frames = 0;
    double totalWork = 0.0, longestWork = 0.0, longestInterval = 0.0;
    void Add(double interval, double work);
    std::string Summary(double seconds) const;
  };

  // One frame of the running loop, timed from the last one.
  bool RunOneFrame();
  // Tells the engine where the window reaches around the game's box.
  void FollowWindowShape();
  // Rests when no frame is needed soon; whether it did (in a page, the
  // rest goes on after this returns, until a wake).
  bool RestUntilNeeded();
  // In a page: the rest's timer, due or for the work kept for a rest.
  static void OnRestTimer(void* loop);

  Engine& engine_;
  FixedStepLoop& clock_;
  SdlWindow& window_;
  SceneRenderer& renderer_;
  SdlInput input_;
  Hooks hooks_;
  double lastWork_ = 0.0;
  // Counters of the running loop, kept here for the browser's frames to find.
  unsigned long long first_ = 0, last_ = 0;
  FrameStats stats_;
  // In a page: the browser's frames are paused, and the timer that ends the
  // rest when the game is due (0 for none).
  bool paused_ = false;
  long restTimer_ = 0;
};

}  // namespace platform::sdl
