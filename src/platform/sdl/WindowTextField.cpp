#include "platform/sdl/WindowTextField.h"

#include <SDL.h>

#include "platform/input/TextFieldHost.h"

namespace platform::sdl {
namespace {

// SDL's text input: its typed and composed text arrive as the window's
// events (SdlInput), so only opening and closing it is left here.
class SdlTextField final : public TextFieldHost {
 public:
  explicit SdlTextField(SDL_Renderer* renderer) : renderer_(renderer) {}

  void Show(const ScreenRect& field, std::string_view) override {
    if (renderer_) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      SDL_RenderLogicalToWindow(renderer_, field.x, field.y, &x0, &y0);
      SDL_RenderLogicalToWindow(renderer_, field.x + field.width, field.y + field.height, &x1, &y1);
      SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
      SDL_SetTextInputRect(&rect);
    }
    SDL_StartTextInput();
  }
  // The window's text is the engine's own; SDL keeps none of it.
  void TextChanged(std::string_view) override {}
  void Hide() override { SDL_StopTextInput(); }
  // A click on the field reaches the window, which gives it the keyboard;
  // SDL's text input opens only then.
  void InputShown(const ScreenRect&) override {}
  void NoInputShown() override {}

 private:
  SDL_Renderer* renderer_;
};

}  // namespace

std::unique_ptr<TextFieldHost> MakeWindowTextField(UserInput&, SDL_Renderer* renderer) {
  return std::make_unique<SdlTextField>(renderer);
}

}  // namespace platform::sdl
