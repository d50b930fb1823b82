/*
 * Turns SDL events into engine input calls: Handle sends pointer, wheel and text events on
 * directly, and key presses by way of KeyName. A key that types a character can arrive twice, as a
 * key name and as text. The text field is lent to the UserInput, which must outlive this object.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/input/TextFieldHost.h"
#include "platform/input/UserInput.h"
#include "platform/sdl/WindowTextField.h"

namespace platform::sdl {

SdlInput::SdlInput(UserInput& input, SDL_Renderer* renderer)
    : input_(input), textField_(MakeWindowTextField(input, renderer)) {
  // SDL starts with its text input on; the field, told that no input has
  // the keyboard, switches it off.
  input_.SetTextFieldHost(textField_.get());
}

// Runs before textField_ is destroyed, so the engine is never left pointing at a dead field.
SdlInput::~SdlInput() { input_.SetTextFieldHost(nullptr); }

std::string SdlInput::KeyName(int keycode) {
  switch (keycode) {
    // SDL's own name is "Keypad Enter"; mapped here, both Enter keys give the same name.
    case SDLK_KP_ENTER: return "Return";
    case SDLK_KP_1: return "1";
    case SDLK_KP_2: return "2";
    case SDLK_KP_3: return "3";
    case SDLK_KP_4: return "4";
    case SDLK_KP_5: return "5";
    case SDLK_AC_BACK: return "Escape";
    // The std::string copies SDL's name, whose buffer a later call may overwrite; a key without a
    // name gives an empty string.
    default: return SDL_GetKeyName(keycode);
  }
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
