#pragma once

#include <span>
#include <string>

#include "platform/sdl/SceneRenderer.h"

union SDL_Event;
struct SDL_Renderer;

namespace platform {
class Scene;
class GameObject;
class TextInput;
class ScrollView;
}  // namespace platform

namespace platform::sdl {

// Turns the window's events into presses. A tap or click goes to the
// topmost thing drawn under it, on release where it was pressed: a button
// is pressed, a text input takes the keyboard (with the input method, so
// Japanese can be typed), and any other picture or fill swallows it, as a
// panel over a button would. A press that moves over a scrolling list
// scrolls it instead, as does the wheel. A key presses the first shown
// button, topmost scene first, that lists the key's name.
class SdlInput {
 public:
  // With the window's renderer the input method's candidates open beside
  // the field being typed into; without one, wherever the system puts them.
  explicit SdlInput(SDL_Renderer* renderer = nullptr) : renderer_(renderer) {}

  // Handles one event; returns false when the player asked to quit.
  bool Handle(const SDL_Event& event, std::span<Scene* const> scenes);

  const TypingState& Typing() const { return typing_; }
  // Forgets an input that is no longer drawn, as after a scene change.
  void Refresh(std::span<Scene* const> scenes);

  // The topmost shown object that takes a tap at (x, y), in reference pixels.
  static GameObject* HitTest(std::span<Scene* const> scenes, float x, float y);
  // The name scene data uses for an SDL key (`Return`, `Space`, `Escape`, `1`).
  static std::string KeyName(int keycode);

 private:
  void Tap(float x, float y, std::span<Scene* const> scenes);
  // The scrolling list under (x, y), if any.
  static ScrollView* ScrollAt(std::span<Scene* const> scenes, float x, float y);
  void Key(int keycode, std::span<Scene* const> scenes);
  void Focus(TextInput* input);

  SDL_Renderer* renderer_;
  TextInput* focused_ = nullptr;
  TypingState typing_;
  // The press in progress: where it went down and the list it may drag.
  bool pressing_ = false;
  bool dragging_ = false;
  float pressX_ = 0.0f, pressY_ = 0.0f, lastY_ = 0.0f;
  float mouseX_ = 0.0f, mouseY_ = 0.0f;
};

}  // namespace platform::sdl
