#include "platform/sdl/SdlGameLoop.h"

#include <SDL.h>

#include <algorithm>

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

SdlGameLoop::SdlGameLoop(Engine& engine, SdlWindow& window, SceneRenderer& renderer, Hooks hooks)
    : engine_(engine), window_(window), renderer_(renderer), hooks_(std::move(hooks)) {}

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
  renderer_.Draw(DrawnScenes(), overlays, input_.Typing());
}

void SdlGameLoop::Run() {
  // SDL starts with text input on; only a focused input wants it.
  SDL_StopTextInput();
  Uint64 last = SDL_GetPerformanceCounter();
  for (;;) {
    SDL_Event event;
    std::vector<Scene*> scenes = DrawnScenes();
    while (SDL_PollEvent(&event))
      if (!input_.Handle(event, scenes)) return;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double delta = std::min(Seconds(last, start), LongestFrame);
    last = start;
    hooks_.step(static_cast<float>(delta));
    scenes = DrawnScenes();
    input_.Refresh(scenes);
    DrawFrame();
    // Drawing is batched until it is presented, so the work ends after that.
    window_.Present();
    lastWork_ = Seconds(start, SDL_GetPerformanceCounter());
    // Without vsync (a software renderer) the loop paces itself.
    const double spent = Seconds(start, SDL_GetPerformanceCounter());
    if (spent < FrameSeconds * 0.9) SDL_Delay(static_cast<Uint32>((FrameSeconds - spent) * 1000.0));
  }
}

}  // namespace platform::sdl
