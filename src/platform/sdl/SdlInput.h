#pragma once

#include <string>

union SDL_Event;
struct SDL_Renderer;

namespace platform {
class UserInput;
class TextInput;
}  // namespace platform

namespace platform::sdl {

// Translates the window's events into the engine's input calls, and does
// no more: the engine decides what a tap hits, what is pressed and what
// has the keyboard (UserInput). The renderer's logical size has already
// mapped mouse and touch positions from the window to reference pixels
// when an event arrives, and touches arrive as the left mouse button. When
// the keyboard goes to a text input, SDL's text input is switched on, with
// the input method's candidates beside the field.
class SdlInput {
 public:
  explicit SdlInput(UserInput& input, SDL_Renderer* renderer = nullptr);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Handles one event; returns false when the player asked to quit.
  bool Handle(const SDL_Event& event);

  // The name scene data uses for an SDL key (`Return`, `Space`, `Escape`, `1`).
  static std::string KeyName(int keycode);

 private:
  void OnFocus(const TextInput* input);

  UserInput& input_;
  SDL_Renderer* renderer_;
};

}  // namespace platform::sdl
