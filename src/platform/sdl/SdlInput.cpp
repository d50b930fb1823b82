/*
 * Turns polled SDL events into UserInput calls, and lets the keyboard focus switch SDL's text
 * input on and off. Handle carries events inward, with KeyName naming the pressed keys; in the
 * other direction, UserInput reports focus changes through the listener to OnFocus.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/input/UserInput.h"
#include "platform/scene/LayoutMath.h"
#include "platform/ui/TextInput.h"

namespace platform::sdl {

SdlInput::SdlInput(UserInput& input, SDL_Renderer* renderer) : input_(input), renderer_(renderer) {
  input_.SetFocusListener([this](const TextInput* focused) { OnFocus(focused); });
  // SDL starts with text input on; only a focused input wants it.
  OnFocus(input_.Typing().input);
}

// The listener captured `this`, so it must be removed before this object goes; the UserInput
// therefore has to outlive it.
SdlInput::~SdlInput() { input_.SetFocusListener(nullptr); }

std::string SdlInput::KeyName(int keycode) {
  // Keypad keys share the main keys' names: SDLK_KP_3 gives "3", where SDL's own name is "Keypad
  // 3".
  switch (keycode) {
    case SDLK_KP_ENTER: return "Return";
    case SDLK_KP_1: return "1";
    case SDLK_KP_2: return "2";
    case SDLK_KP_3: return "3";
    case SDLK_KP_4: return "4";
    case SDLK_KP_5: return "5";
    case SDLK_AC_BACK: return "Escape";
    default: return SDL_GetKeyName(keycode);
  }
}

void SdlInput::OnFocus(const TextInput* input) {
  if (!input) {
    SDL_StopTextInput();
    return;
  }
  if (renderer_) {
    const ScreenRect r = ScreenRectOf(input->Object());
    // Converting both corners lets any letterbox offset cancel in the subtraction: at half scale,
    // a field from 100 to 500 is 200 window units wide.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SDL_RenderLogicalToWindow(renderer_, r.x, r.y, &x0, &y0);
    SDL_RenderLogicalToWindow(renderer_, r.x + r.width, r.y + r.height, &x1, &y1);
    SDL_Rect field{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextInputRect(&field);
  }
  SDL_StartTextInput();
}

bool SdlInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return false;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        input_.PointerDown(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      break;
    case SDL_MOUSEMOTION:
      input_.PointerMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT)
        input_.PointerUp(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      break;
    case SDL_MOUSEWHEEL: input_.Wheel(event.wheel.preciseY); break;
    case SDL_KEYDOWN:
      // Held keys repeat only to delete.
      if (!event.key.repeat || event.key.keysym.sym == SDLK_BACKSPACE)
        input_.KeyDown(KeyName(event.key.keysym.sym));
      break;
    case SDL_TEXTINPUT: input_.TextTyped(event.text.text); break;
    case SDL_TEXTEDITING: input_.Composing(event.edit.text); break;
    default: break;
  }
  return true;
}

}  // namespace platform::sdl
