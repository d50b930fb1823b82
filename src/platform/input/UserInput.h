#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/TypingState.h"

namespace platform {

class SceneManager;
class TapOverlay;
class TextInput;

// What the player's finger, mouse and keyboard do to the loaded scenes, as
// the engine decides it. A back end (the window, a script) only reports
// neutral events: a pointer going down, moving and coming up in reference
// pixels (1080 x 1920), wheel notches, key names, typed and composed text.
//
// A tap is a press that comes up over the same object it went down on; it
// goes to what the hit test finds there (see HitTest.h): a button is
// pressed, a text input takes the keyboard, a blocker swallows it. A press
// that moves over a scrolling list scrolls it instead and taps nothing, as
// does the wheel. A key presses the first shown, enabled button, topmost
// scene first, whose scene data lists that key's name; while an input has
// the keyboard, keys type, and Return and Escape end typing before they act.
// Overlays (see TapOverlay.h) lie over every scene: a press on one goes to
// it alone, and only a release on the same part of it taps it.
class UserInput {
 public:
  // Told when the keyboard goes to an input (or to none), so a back end can
  // open or close its input method beside the field.
  using FocusListener = std::function<void(const TextInput* focused)>;

  explicit UserInput(SceneManager& scenes) : scenes_(scenes) {}

  void PointerDown(float x, float y);
  void PointerMove(float x, float y);
  void PointerUp(float x, float y);
  // Notches of the wheel at the pointer; positive turns it away from the
  // player, which brings the top of a list into view.
  void Wheel(float notches);
  void KeyDown(std::string_view name);
  // Text the keyboard or the input method has committed.
  void TextTyped(std::string_view utf8);
  // Text the input method is still composing; empty when it has none.
  void Composing(std::string_view utf8);

  // Forgets an input that is no longer shown, as after a scene change. The
  // engine calls it after every step.
  void Refresh();

  const TypingState& Typing() const { return typing_; }
  void SetFocusListener(FocusListener listener) { onFocus_ = std::move(listener); }
  // The overlay outlives the input; the one added last lies on top.
  void AddOverlay(TapOverlay& overlay) { overlays_.push_back(&overlay); }

 private:
  void Tap(float x, float y);
  void Focus(TextInput* input);
  struct OverlayPart {
    TapOverlay* overlay = nullptr;
    std::uint64_t part = 0;
    bool operator==(const OverlayPart&) const = default;
  };
  OverlayPart OverlayAt(float x, float y) const;

  SceneManager& scenes_;
  FocusListener onFocus_;
  std::vector<TapOverlay*> overlays_;
  TextInput* focused_ = nullptr;
  TypingState typing_;
  // The press in progress: where it went down, whether it drags a list, and
  // where the list last followed it to.
  bool pressing_ = false;
  bool dragging_ = false;
  OverlayPart pressedOverlay_;
  float pressX_ = 0.0f, pressY_ = 0.0f, lastY_ = 0.0f;
  float pointerX_ = 0.0f, pointerY_ = 0.0f;
};

}  // namespace platform
