#pragma once

#include <memory>

struct SDL_Renderer;

namespace platform {
class TextFieldHost;
class UserInput;
}  // namespace platform

namespace platform::sdl {

// The text field the window types into for the engine's input: SDL's own
// text input on a desktop (WindowTextField.cpp), opened with the input
// method's candidates beside the field, which the renderer (null: none)
// maps from reference pixels to the window; on a page, the page's HTML
// input (web/platform/PageTextField.cpp stands in), which reports what is
// typed to `input` itself.
std::unique_ptr<TextFieldHost> MakeWindowTextField(UserInput& input, SDL_Renderer* renderer);

}  // namespace platform::sdl
