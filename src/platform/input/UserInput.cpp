#include "platform/input/UserInput.h"

#include <cmath>
#include <utility>

#include "platform/input/HitTest.h"
#include "platform/input/KeyNames.h"
#include "platform/input/TapOverlay.h"
#include "platform/input/TextFieldHost.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

namespace platform {
namespace {

// A press that moves further than this (reference pixels) is a drag, not a tap.
constexpr float DragDistance = 24.0f;
// How far one notch of the wheel scrolls a list.
constexpr float WheelStep = 90.0f;

Button* KeyButton(GameObject& object, std::string_view key) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return nullptr;
  if (auto* button = object.GetComponent<Button>(); button && button->CanPress())
    for (const std::string& k : button->Keys())
      if (k == key) return button;
  for (const auto& child : object.Children())
    if (Button* found = KeyButton(*child, key)) return found;
  return nullptr;
}

// Which object of its name the object is in its scene, from 1, in hierarchy order.
int OrdinalOf(const GameObject& object) {
  int ordinal = 0;
  bool reached = false;
  object.OwnerScene().ForEachObject([&](GameObject& other) {
    if (reached || other.Name() != object.Name()) return;
    ++ordinal;
    reached = &other == &object;
  });
  return ordinal;
}

// Removes the last code point of UTF-8 text.
void DropLastLetter(std::string& text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((byte & 0xC0) != 0x80) break;
  }
}

}  // namespace

void UserInput::Focus(TextInput* input) {
  if (focused_ == input) return;
  focused_ = input;
  typing_ = TypingState{input, ""};
  ShowTextField();
}

void UserInput::SetTextFieldHost(TextFieldHost* host) {
  textField_ = host;
  ShowTextField();
  laid_ = nullptr;
  laidRect_ = {};
  LayTextField(ShownInput());
}

void UserInput::ShowTextField() {
  if (!textField_) return;
  if (!focused_) {
    textField_->Hide();
    return;
  }
  textFieldText_ = focused_->Text();
  textField_->Show(ScreenRectOf(focused_->Object()), textFieldText_);
}

void UserInput::SyncTextField() {
  if (!focused_ || !textField_ || focused_->Text() == textFieldText_) return;
  textFieldText_ = focused_->Text();
  textField_->TextChanged(textFieldText_);
}

TextInput* UserInput::ShownInput() const {
  // Inputs are looked for, not asked: one may have gone with its scene.
  bool focusedShown = false;
  TextInput* first = nullptr;
  const std::vector<Scene*> layers = scenes_.DrawOrder();
  for (auto scene = layers.rbegin(); scene != layers.rend() && !focusedShown; ++scene)
    (*scene)->ForEachObject([&](GameObject& object) {
      auto* input = object.GetComponent<TextInput>();
      if (!input || !object.IsShown()) return;
      if (input == focused_) focusedShown = true;
      if (!first && input->IsActiveAndEnabled()) first = input;
    });
  return focusedShown ? focused_ : first;
}

void UserInput::LayTextField(TextInput* input) {
  if (!textField_) return;
  const ScreenRect rect = input ? ScreenRectOf(input->Object()) : ScreenRect{};
  if (input == laid_ && rect == laidRect_) return;
  laid_ = input;
  laidRect_ = rect;
  if (input)
    textField_->InputShown(rect);
  else
    textField_->NoInputShown();
}

void UserInput::Refresh() {
  // Without a text field there is only a focus to check.
  if (!focused_ && !textField_) return;
  // One look serves both: an input no longer shown loses the keyboard, and
  // the field then lies over the first shown one, as the look found it.
  TextInput* shown = ShownInput();
  if (focused_ && shown != focused_) Focus(nullptr);
  LayTextField(shown);
  // The game may have set the text while the player types (a record found).
  SyncTextField();
}

void UserInput::FocusInputUnderTextField() {
  // Only an input still shown: the field may have gone since it was laid.
  if (!laid_ || ShownInput() != laid_) return;
  // The field's tap is the input's: it is recorded as a tap on its middle.
  Land(laidRect_.x + laidRect_.width / 2, laidRect_.y + laidRect_.height / 2,
       {.object = &laid_->Object()}, false);
  Focus(laid_);
}

UserInput::OverlayPart UserInput::OverlayAt(float x, float y) const {
  for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it)
    if (const std::uint64_t part = (*it)->PartAt(x, y); part != TapOverlay::None)
      return {*it, part};
  return {};
}

TapTaker UserInput::TakerAt(float x, float y) const {
  if (const OverlayPart on = OverlayAt(x, y); on.overlay) return {on.overlay, on.part, nullptr};
  return {.object = TapTakingObject(scenes_.DrawOrder(), x, y)};
}

void UserInput::Land(float x, float y, const TapTaker& taker, bool pressed) {
  TapLanding landing;
  landing.count = lastTap_.count + 1;
  landing.x = x;
  landing.y = y;
  landing.overlay = taker.overlay;
  landing.part = taker.part;
  landing.pressed = pressed;
  if (taker.object) {
    landing.scene = taker.object->OwnerScene().Name();
    landing.object = taker.object->Name();
    landing.ordinal = OrdinalOf(*taker.object);
  }
  lastTap_ = std::move(landing);
}

void UserInput::Tap(float x, float y) {
  const std::vector<Scene*> layers = scenes_.DrawOrder();
  GameObject* taker = TapTakingObject(layers, x, y);
  auto* input = taker ? taker->GetComponent<TextInput>() : nullptr;
  Focus(input && input->IsActiveAndEnabled() ? input : nullptr);
  auto* button = taker ? taker->GetComponent<Button>() : nullptr;
  const bool pressed = button && button->CanPress();
  // Recorded before the press, which may take the button's scene away.
  Land(x, y, {.object = taker}, pressed);
  if (pressed) button->Press();
}

void UserInput::PointerDown(float x, float y) {
  pressing_ = true;
  dragging_ = false;
  pressX_ = pointerX_ = x;
  pressY_ = lastY_ = pointerY_ = y;
  pressedOverlay_ = OverlayAt(x, y);
}

void UserInput::PointerMove(float x, float y) {
  pointerX_ = x;
  pointerY_ = y;
  if (!pressing_ || pressedOverlay_.overlay) return;
  const std::vector<Scene*> layers = scenes_.DrawOrder();
  ScrollView* view = ScrollViewAt(layers, pressX_, pressY_);
  if (!dragging_ && std::abs(y - pressY_) > DragDistance) dragging_ = view != nullptr;
  // The list moves from where the press went down, so the row under the
  // finger stays under it.
  if (!dragging_ || !view) return;
  view->ScrollBy(lastY_ - y);
  lastY_ = y;
}

void UserInput::PointerUp(float x, float y) {
  if (!pressing_) return;
  pressing_ = false;
  pointerX_ = x;
  pointerY_ = y;
  if (dragging_) return;
  // A finger that went down or came up on an overlay taps no scene; one
  // that came up elsewhere than it went down taps nothing.
  const OverlayPart released = OverlayAt(x, y);
  if (pressedOverlay_.overlay) {
    const bool same = released == pressedOverlay_;
    Land(pressX_, pressY_,
         same ? TapTaker{pressedOverlay_.overlay, pressedOverlay_.part} : TapTaker{}, false);
    if (same) pressedOverlay_.overlay->TapPart(pressedOverlay_.part);
    return;
  }
  const std::vector<Scene*> layers = scenes_.DrawOrder();
  if (!released.overlay && HitTest(layers, pressX_, pressY_) == HitTest(layers, x, y))
    Tap(pressX_, pressY_);
  else
    Land(pressX_, pressY_, {}, false);
}

void UserInput::Wheel(float notches) {
  if (OverlayAt(pointerX_, pointerY_).overlay) return;
  const std::vector<Scene*> layers = scenes_.DrawOrder();
  if (ScrollView* view = ScrollViewAt(layers, pointerX_, pointerY_))
    view->ScrollBy(-notches * WheelStep);
}

void UserInput::KeyDown(std::string_view name) {
  if (focused_) {
    if (name == KeyNames::Backspace) {
      if (typing_.composition.empty()) {
        std::string text = focused_->Text();
        DropLastLetter(text);
        focused_->SetText(text);
      }
      return;
    }
    // Return and Escape end typing and then act as keys; other keys type.
    if (name != KeyNames::Return && name != KeyNames::Escape) return;
    if (!typing_.composition.empty()) return;  // the input method is using them
    Focus(nullptr);
  }
  const std::vector<Scene*> layers = scenes_.DrawOrder();
  for (auto scene = layers.rbegin(); scene != layers.rend(); ++scene)
    for (const auto& root : (*scene)->Roots())
      if (Button* button = KeyButton(*root, name)) {
        button->Press();
        return;
      }
}

void UserInput::TextTyped(std::string_view utf8) {
  if (!focused_) return;
  focused_->SetText(focused_->Text() + std::string(utf8));
  typing_.composition.clear();
}

void UserInput::Composing(std::string_view utf8) {
  if (focused_) typing_.composition = utf8;
}

void UserInput::TextEdited(std::string_view utf8) {
  if (!focused_) return;
  focused_->SetText(utf8);
  textFieldText_ = utf8;
  SyncTextField();
}

}  // namespace platform
