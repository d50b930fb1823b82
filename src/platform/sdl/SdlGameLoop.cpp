#include "platform/sdl/SdlGameLoop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/eventloop.h>
#endif

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/FixedStepLoop.h"
#include "platform/core/Log.h"

namespace platform::sdl {
namespace {

double Seconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// A rest shorter than this is not worth stopping the frames for.
constexpr double ShortestRest = 2 * FixedStepLoop::StepSeconds;

#if defined(__EMSCRIPTEN__)
// The page's one loop, for web/page-rest.js to wake.
SdlGameLoop* pageLoop = nullptr;
#endif

}  // namespace

#if defined(__EMSCRIPTEN__)
extern "C" EMSCRIPTEN_KEEPALIVE void solmea_page_wake() {
  if (pageLoop) pageLoop->Wake();
}

// Whether the page's loop rests, for the browser tests to wait on.
extern "C" EMSCRIPTEN_KEEPALIVE int solmea_page_resting() {
  return pageLoop && pageLoop->Resting();
}
#endif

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

SdlGameLoop::SdlGameLoop(Engine& engine, FixedStepLoop& clock, SdlWindow& window,
                         SceneRenderer& renderer, Hooks hooks)
    : engine_(engine),
      clock_(clock),
      window_(window),
      renderer_(renderer),
      input_(engine.Input(), window.Renderer()),
      hooks_(std::move(hooks)) {
  FollowWindowShape();
  engine_.SetWake([this] { Wake(); });
}

SdlGameLoop::~SdlGameLoop() { engine_.SetWake(nullptr); }

void SdlGameLoop::FollowWindowShape() { engine_.Screen().Set(window_.OutputArea()); }

void SdlGameLoop::DrawFrame() {
  renderer_.SetPixelScale(window_.PixelScale());
  const std::vector<Overlay> overlays =
      hooks_.overlays ? hooks_.overlays() : std::vector<Overlay>{};
  renderer_.DrawWithEveryPicture(engine_.Scenes().DrawOrder(), overlays, engine_.Input().Typing());
}

bool SdlGameLoop::DrawFrameIfChanged() {
  if (hooks_.beforeDrawing) hooks_.beforeDrawing();
  renderer_.SetPixelScale(window_.PixelScale());
  const std::vector<Overlay> overlays =
      hooks_.overlays ? hooks_.overlays() : std::vector<Overlay>{};
  return renderer_.DrawIfChanged(engine_.Changes(), engine_.Scenes().DrawOrder(), overlays,
                                 engine_.Input().Typing());
}

bool SdlGameLoop::Frame(double elapsedSeconds) {
  const Uint64 start = SDL_GetPerformanceCounter();
  // The time rested goes to the game before the events that woke it.
  elapsedSeconds = clock_.EndRest(elapsedSeconds);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // A window shown again, resized or moved may have lost what was drawn,
    // and a resized one has other bands around the game.
    if (event.type == SDL_WINDOWEVENT) {
      renderer_.ForgetLastFrame();
      FollowWindowShape();
    }
    if (!input_.Handle(event)) return false;
  }
  clock_.Tick(elapsedSeconds);
  // Drawing is batched until it is presented, so the work ends after that.
  // A frame that would show nothing new is neither drawn nor presented.
  if (DrawFrameIfChanged()) window_.Present();
  lastWork_ = Seconds(start, SDL_GetPerformanceCounter());
  return true;
}

// One displayed frame of the running loop, timed from the last one.
bool SdlGameLoop::RunOneFrame() {
  const Uint64 start = SDL_GetPerformanceCounter();
  const double elapsed = Seconds(last_, start);
  last_ = start;
  const bool rested = clock_.Resting();
  if (!Frame(elapsed)) return false;
  // A rest is no late frame.
  stats_.Add(rested ? 0.0 : elapsed, lastWork_);
  return true;
}

double SdlGameLoop::SecondsUntilFrameNeeded() {
  if (renderer_.Images().PicturesOnTheirWay()) return DueNow;
  return clock_.SecondsUntilNeeded();
}

bool SdlGameLoop::Resting() const { return clock_.Resting(); }

void SdlGameLoop::Wake() {
#if defined(__EMSCRIPTEN__)
  if (!paused_) return;
  paused_ = false;
  if (restTimer_) emscripten_clear_timeout(restTimer_);
  restTimer_ = 0;
  emscripten_resume_main_loop();
#else
  // Any event ends SDL_WaitEventTimeout; the loop ignores this one.
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
#endif
}

#if defined(__EMSCRIPTEN__)
void SdlGameLoop::OnRestTimer(void* data) {
  auto* loop = static_cast<SdlGameLoop*>(data);
  loop->restTimer_ = 0;
  if (loop->engine_.RunRestingWork() && loop->engine_.HasRestingWork()) {
    loop->restTimer_ = emscripten_set_timeout(&SdlGameLoop::OnRestTimer, 0.0, loop);
    return;
  }
  loop->Wake();
}
#endif

bool SdlGameLoop::RestUntilNeeded() {
  const double due = SecondsUntilFrameNeeded();
  if (due < ShortestRest) return false;
#if defined(__EMSCRIPTEN__)
  clock_.BeginRest();
  paused_ = true;
  emscripten_pause_main_loop();
  // Work kept for a rest runs a piece a task, not in a frame; the loop
  // wakes after the last, and rests again if nothing came of it.
  const bool work = engine_.HasRestingWork();
  if (work || std::isfinite(due))
    restTimer_ = emscripten_set_timeout(&SdlGameLoop::OnRestTimer, work ? 0.0 : due * 1000.0, this);
#else
  // Natively it is quick: done at once, and the loop looks again.
  if (engine_.RunRestingWork()) return false;
  clock_.BeginRest();
  if (std::isfinite(due))
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(due * 1000.0)));
  else
    SDL_WaitEvent(nullptr);
#endif
  return true;
}

void SdlGameLoop::Run() {
  first_ = last_ = SDL_GetPerformanceCounter();
  stats_ = {};
#if defined(__EMSCRIPTEN__)
  // A page's frames come from the browser, one per animation frame, after
  // this call has given the browser its thread back for good.
  pageLoop = this;
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto& loop = *static_cast<SdlGameLoop*>(arg);
        if (!loop.RunOneFrame())
          emscripten_cancel_main_loop();
        else
          loop.RestUntilNeeded();
      },
      this, 0, true);
#else
  constexpr double FrameSeconds = FixedStepLoop::StepSeconds;
  for (;;) {
    const Uint64 start = SDL_GetPerformanceCounter();
    if (!RunOneFrame()) break;
    if (RestUntilNeeded()) continue;
    // Without vsync (a software renderer) the loop paces itself to one step
    // a frame.
    const double spent = Seconds(start, SDL_GetPerformanceCounter());
    if (spent < FrameSeconds * 0.9) SDL_Delay(static_cast<Uint32>((FrameSeconds - spent) * 1000.0));
  }
  LogInfo(stats_.Summary(Seconds(first_, SDL_GetPerformanceCounter())));
#endif
}

}  // namespace platform::sdl
