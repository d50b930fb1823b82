#pragma once

#include <optional>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/TapLanding.h"
#include "platform/input/TypingState.h"
#include "platform/scene/LayoutMath.h"

namespace platform {

class SceneManager;
class TapOverlay;
class TextFieldHost;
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
// The platform's text field (TextFieldHost) is told where the focused input
// lies and what it holds, and is hidden when the keyboard goes; it is also
// told where a text input is shown before it has the keyboard, so that it
// can take the tap on it.
// Overlays (see TapOverlay.h) lie over every scene: a press on one goes to
// it alone, and only a release on the same part of it taps it.
// Every press that comes up without dragging is a tap and is recorded
// (LastTap) with what took it, or that nothing did.
class UserInput {
 public:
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
  // The whole text of the platform's field after the player edited it there
  // (typed, pasted, deleted, composed and committed): the focused input
  // takes it within its limits, and the field is told the text as kept when
  // that differs.
  void TextEdited(std::string_view utf8);
  // The player tapped the platform's text field where it lies over a shown
  // input (see TextFieldHost::InputShown): that input takes the keyboard,
  // as a tap on it would give it.
  void FocusInputUnderTextField();

  // Forgets an input that is no longer shown, as after a scene change. The
  // engine calls it after every step.
  void Refresh();

  const TypingState& Typing() const { return typing_; }
  // What a tap at (x, y) would land on now.
  TapTaker TakerAt(float x, float y) const;
  const TapLanding& LastTap() const { return lastTap_; }
  // The platform's text field, which outlives the input or is taken away
  // first; null for none. It is told at once what has the keyboard now.
  void SetTextFieldHost(TextFieldHost* host);
  // The overlay outlives the input; the one added last lies on top.
  void AddOverlay(TapOverlay& overlay) { overlays_.push_back(&overlay); }

  // Where the control pressed last lies, by a tap, a key or a script: what
  // opens over the game keeps its own buttons out of that place, where the
  // player's finger still is. Buttons note it as they are pressed.
  void NotePressed(const ScreenRect& control) { lastPressed_ = control; }
  const std::optional<ScreenRect>& LastPressed() const { return lastPressed_; }

 private:
  void Tap(float x, float y);
  // Records a tap at (x, y) and what took it.
  void Land(float x, float y, const TapTaker& taker, bool pressed);
  void Focus(TextInput* input);
  // Shows the text field over the focused input, or hides it for none.
  void ShowTextField();
  // Tells the text field the focused input's text if it holds another.
  void SyncTextField();
  // Tells the text field where it lies now, over `input` (from ShownInput)
  // or over none, if that input or its place changed.
  void LayTextField(TextInput* input);
  // The input the text field lies over: the focused one while it is shown,
  // else the first shown and enabled, topmost scene first (the game shows
  // one at a time); null for none.
  TextInput* ShownInput() const;
  struct OverlayPart {
    TapOverlay* overlay = nullptr;
    std::uint64_t part = 0;
    bool operator==(const OverlayPart&) const = default;
  };
  OverlayPart OverlayAt(float x, float y) const;

  SceneManager& scenes_;
  TextFieldHost* textField_ = nullptr;
  // The text the text field was last told or edited to.
  std::string textFieldText_;
  std::vector<TapOverlay*> overlays_;
  TextInput* focused_ = nullptr;
  // The input the text field was last told is shown, and where.
  TextInput* laid_ = nullptr;
  ScreenRect laidRect_;
  TypingState typing_;
  TapLanding lastTap_;
  // The press in progress: where it went down, whether it drags a list, and
  // where the list last followed it to.
  bool pressing_ = false;
  bool dragging_ = false;
  OverlayPart pressedOverlay_;
  float pressX_ = 0.0f, pressY_ = 0.0f, lastY_ = 0.0f;
  float pointerX_ = 0.0f, pointerY_ = 0.0f;
  std::optional<ScreenRect> lastPressed_;
};

}  // namespace platform
