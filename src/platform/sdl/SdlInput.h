#pragma once

#include <memory>
#include <string>

union SDL_Event;
struct SDL_Renderer;

namespace platform {
class TextFieldHost;
class UserInput;
}  // namespace platform

namespace platform::sdl {

// Translates the window's events into the engine's input calls, and does
// no more: the engine decides what a tap hits, what is pressed and what
// has the keyboard (UserInput). The renderer's logical size has already
// mapped mouse and touch positions from the window to reference pixels
// when an event arrives, and touches arrive as the left mouse button. When
// the keyboard goes to a text input, the window's text field opens over it
// (WindowTextField.h): SDL's text input on a desktop, with the input
// method's candidates beside the field; the page's HTML input on the web.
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
  UserInput& input_;
  std::unique_ptr<TextFieldHost> textField_;
};

}  // namespace platform::sdl
