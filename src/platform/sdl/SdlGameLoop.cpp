#include "platform/sdl/SdlGameLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/Log.h"

#include "platform/core/Engine.h"

namespace platform::sdl {
namespace {

constexpr double FrameSeconds = 1.0 / 60.0;
// A frame after a stall (a dragged window, a breakpoint) counts as this long
// at most, so timers do not leap.
constexpr double LongestFrame = 0.1;

double Seconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

void SdlGameLoop::FrameStats::Add(double interval, double work) {
  ++frames;
  totalWork += work;
  longestWork = std::max(longestWork, work);
  // The first frame's interval includes the start-up.
  if (frames > 1) longestInterval = std::max(longestInterval, interval);
}

std::string SdlGameLoop::FrameStats::Summary(double seconds) const {
  char line[192];
  std::snprintf(line, sizeof line,
                "window: %lld frames in %.1f s (%.1f a second); work per frame %.2f ms on "
                "average, %.2f ms at most; longest frame %.1f ms",
                frames, seconds, seconds > 0 ? frames / seconds : 0.0,
                frames ? totalWork / frames * 1000.0 : 0.0, longestWork * 1000.0,
                longestInterval * 1000.0);
  return line;
}

SdlGameLoop::SdlGameLoop(Engine& engine, SdlWindow& window, SceneRenderer& renderer, Hooks hooks)
    : engine_(engine),
      window_(window),
      renderer_(renderer),
      input_(window.Renderer()),
      hooks_(std::move(hooks)) {}

std::vector<Scene*> SdlGameLoop::DrawnScenes() {
  // Objects kept across loads lie under the scenes.
  std::vector<Scene*> scenes{&engine_.Scenes().KeptObjects()};
  for (Scene* scene : engine_.Scenes().LoadedScenes()) scenes.push_back(scene);
  return scenes;
}

void SdlGameLoop::DrawFrame() {
  renderer_.SetPixelScale(window_.PixelScale());
  const std::vector<Overlay> overlays =
      hooks_.overlays ? hooks_.overlays() : std::vector<Overlay>{};
  renderer_.DrawWithEveryPicture(DrawnScenes(), overlays, input_.Typing());
}

bool SdlGameLoop::DrawFrameIfChanged() {
  renderer_.SetPixelScale(window_.PixelScale());
  const std::vector<Overlay> overlays =
      hooks_.overlays ? hooks_.overlays() : std::vector<Overlay>{};
  return renderer_.DrawIfChanged(engine_.Changes(), DrawnScenes(), overlays, input_.Typing());
}

void SdlGameLoop::Run() {
  // SDL starts with text input on; only a focused input wants it.
  SDL_StopTextInput();
  const Uint64 first = SDL_GetPerformanceCounter();
  Uint64 last = first;
  FrameStats stats;
  for (;;) {
    SDL_Event event;
    std::vector<Scene*> scenes = DrawnScenes();
    bool quit = false;
    while (!quit && SDL_PollEvent(&event)) {
      // A window shown again, resized or moved may have lost what was drawn.
      if (event.type == SDL_WINDOWEVENT) renderer_.ForgetLastFrame();
      quit = !input_.Handle(event, scenes);
    }
    if (quit) break;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double delta = std::min(Seconds(last, start), LongestFrame);
    last = start;
    hooks_.step(static_cast<float>(delta));
    scenes = DrawnScenes();
    input_.Refresh(scenes);
    // Drawing is batched until it is presented, so the work ends after that.
    // A frame that would show nothing new is neither drawn nor presented.
    if (DrawFrameIfChanged()) window_.Present();
    lastWork_ = Seconds(start, SDL_GetPerformanceCounter());
    stats.Add(delta, lastWork_);
    // Without vsync (a software renderer) the loop paces itself.
    const double spent = Seconds(start, SDL_GetPerformanceCounter());
    if (spent < FrameSeconds * 0.9) SDL_Delay(static_cast<Uint32>((FrameSeconds - spent) * 1000.0));
  }
  LogInfo(stats.Summary(Seconds(first, SDL_GetPerformanceCounter())));
}

}  // namespace platform::sdl
