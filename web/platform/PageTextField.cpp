#include <SDL.h>
#include <emscripten/emscripten.h>

#include <string>
#include <string_view>

#include "platform/input/TextFieldHost.h"
#include "platform/input/UserInput.h"
#include "platform/sdl/WindowTextField.h"

namespace {

// The page's side of the field is web/text-field.js; `field` is this host,
// which the page hands back with every edit and tap until the field is gone.
EM_JS(void, ShowPageField,
      (void* field, float x, float y, float width, float height, const char* text), {
        Module['solmeaTextField'].show(field, [ x, y, width, height ], UTF8ToString(text));
      });
EM_JS(void, SetPageFieldText, (const char* text),
      { Module['solmeaTextField'].setText(UTF8ToString(text)); });
EM_JS(void, HidePageField, (), { Module['solmeaTextField'].hide(); });
EM_JS(void, LayPageField, (void* field, float x, float y, float width, float height), {
  Module['solmeaTextField'].lay(field, [ x, y, width, height ]);
});
EM_JS(void, UnlayPageField, (), { Module['solmeaTextField'].unlay(); });

// The page's HTML input, laid over the shown text input: on a phone only an
// HTML input focused inside the player's tap opens the keyboard and its
// input method, so the tap lands on the input itself, whose focus then
// gives the game's input the keyboard. Its text comes back whole after
// every edit, the input method's composition as it runs, and Return and
// Escape as the window's keys.
class PageTextField final : public platform::TextFieldHost {
 public:
  explicit PageTextField(platform::UserInput& input) : input_(input) {
    // SDL's own text input, on from the start, would turn the keys pressed
    // on the canvas into typed text as well.
    SDL_StopTextInput();
  }
  ~PageTextField() override { HidePageField(); }

  void Show(const platform::ScreenRect& field, std::string_view text) override {
    ShowPageField(this, field.x, field.y, field.width, field.height, std::string(text).c_str());
  }
  void TextChanged(std::string_view text) override { SetPageFieldText(std::string(text).c_str()); }
  void Hide() override { HidePageField(); }
  void InputShown(const platform::ScreenRect& field) override {
    LayPageField(this, field.x, field.y, field.width, field.height);
  }
  void NoInputShown() override { UnlayPageField(); }

  platform::UserInput& Input() { return input_; }

 private:
  platform::UserInput& input_;
};

platform::UserInput& InputOf(void* field) { return static_cast<PageTextField*>(field)->Input(); }

}  // namespace

// What web/text-field.js reports of the HTML input.
extern "C" {
// The player's tap focused the input where it lies over the game's.
EMSCRIPTEN_KEEPALIVE void solmea_text_field_focused(void* field) {
  InputOf(field).FocusInputUnderTextField();
}
EMSCRIPTEN_KEEPALIVE void solmea_text_field_edited(void* field, const char* text) {
  InputOf(field).TextEdited(text);
}
EMSCRIPTEN_KEEPALIVE void solmea_text_field_composing(void* field, const char* text) {
  InputOf(field).Composing(text);
}
// A key that ends typing in the window too: Return or Escape.
EMSCRIPTEN_KEEPALIVE void solmea_text_field_key(void* field, const char* name) {
  InputOf(field).KeyDown(name);
}
}

namespace platform::sdl {

std::unique_ptr<TextFieldHost> MakeWindowTextField(UserInput& input, SDL_Renderer*) {
  return std::make_unique<PageTextField>(input);
}

}  // namespace platform::sdl
