/*
 * Feeds made-up mouse and key events into SDL's queue for scripted play. The pointer calls turn a
 * reference position into window coordinates, stamp the window's ID on the event and push it; they
 * are handled once the queue is polled. A drag is PointerDown, moves, then PointerUp, linked by
 * the shared press flag.
 */
#include "platform/sdl/SdlEventInjector.h"

#include <SDL.h>

#include <string>

#include "platform/sdl/SdlWindow.h"

namespace platform::sdl {
namespace {

SDL_Point ToWindow(SdlWindow& window, float x, float y) {
  // Window coordinates are whole numbers: in a 540 x 960 window at half scale, (540, 960) becomes
  // (270, 480).
  SDL_Point point{};
  SDL_RenderLogicalToWindow(window.Renderer(), x, y, &point.x, &point.y);
  return point;
}

}  // namespace

void SdlEventInjector::Button(unsigned type, float x, float y) {
  const SDL_Point at = ToWindow(window_, x, y);
  SDL_Event event{};
  event.type = type;
  // SDL maps a position back to reference pixels just for events that carry the renderer's window
  // ID.
  event.button.windowID = SDL_GetWindowID(window_.Window());
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = at.x;
  event.button.y = at.y;
  SDL_PushEvent(&event);
}

void SdlEventInjector::PointerDown(float x, float y) {
  pressing_ = true;
  Button(SDL_MOUSEBUTTONDOWN, x, y);
}

void SdlEventInjector::PointerUp(float x, float y) {
  pressing_ = false;
  Button(SDL_MOUSEBUTTONUP, x, y);
}

void SdlEventInjector::PointerMove(float x, float y) {
  const SDL_Point at = ToWindow(window_, x, y);
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = SDL_GetWindowID(window_.Window());
  event.motion.state = pressing_ ? SDL_BUTTON_LMASK : 0;
  event.motion.x = at.x;
  event.motion.y = at.y;
  SDL_PushEvent(&event);
}

bool SdlEventInjector::Key(std::string_view name) {
  const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
  if (key == SDLK_UNKNOWN) return false;
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(window_.Window());
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
  }
  return true;
}

}  // namespace platform::sdl
