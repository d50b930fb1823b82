#pragma once

#include <string_view>

#include "platform/scene/LayoutMath.h"

namespace platform {

// The platform's own text field that the player's keyboard types into while
// a text input has the keyboard (see UserInput): SDL's text input in a
// window, with the input method's candidates beside the field; on a page,
// an HTML input laid over the field, since only that opens a phone's
// keyboard. The engine tells it where the field is and what it holds; what
// the player types comes back through UserInput. A host that takes the
// player's tap on the field itself (a phone's keyboard opens only inside
// that tap) lies over the shown input before it has the keyboard, and
// gives it the keyboard through UserInput::FocusInputUnderTextField.
class TextFieldHost {
 public:
  virtual ~TextFieldHost() = default;

  // The keyboard goes to the field at `field` (reference pixels, 1080 x
  // 1920), which holds `text`.
  virtual void Show(const ScreenRect& field, std::string_view text) = 0;
  // The field's text changed other than by the host's own edit: cut to the
  // field's limit, or set by the game while the player types.
  virtual void TextChanged(std::string_view text) = 0;
  // No input has the keyboard any more.
  virtual void Hide() = 0;

  // A text input is shown at `field`, with the keyboard or without: told
  // when the shown input or its place changes.
  virtual void InputShown(const ScreenRect& field) = 0;
  // No text input is shown any more.
  virtual void NoInputShown() = 0;
};

}  // namespace platform
