#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/LayoutMath.h"
#include "platform/scene/Scene.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

namespace platform::sdl {
namespace {

// A press that moves further than this (reference pixels) is a drag, not a tap.
constexpr float DragDistance = 24.0f;
// How far one notch of the wheel scrolls a list.
constexpr float WheelStep = 90.0f;

bool TakesTaps(const GameObject& object) {
  const Layout& layout = object.GetLayout();
  if (object.GetComponent<Button>() || object.GetComponent<TextInput>()) return true;
  return layout.color.a > 0 && (!layout.image.empty() || layout.fill);
}

// Children are drawn in order, so the last one that takes the tap is on top.
GameObject* HitIn(GameObject& object, const ScreenRect& parent, float x, float y) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return nullptr;
  const ScreenRect rect = PlaceInParent(object.GetLayout(), parent);
  const auto* mask = object.GetComponent<Mask>();
  const bool clipsOut = mask && mask->Enabled() && !rect.Contains(x, y);
  if (!clipsOut)
    for (auto it = object.Children().rbegin(); it != object.Children().rend(); ++it)
      if (GameObject* hit = HitIn(**it, rect, x, y)) return hit;
  return rect.Contains(x, y) && TakesTaps(object) ? &object : nullptr;
}

Button* KeyButton(GameObject& object, const std::string& key) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return nullptr;
  if (auto* button = object.GetComponent<Button>(); button && button->CanPress())
    for (const std::string& k : button->Keys())
      if (k == key) return button;
  for (const auto& child : object.Children())
    if (Button* found = KeyButton(*child, key)) return found;
  return nullptr;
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

GameObject* SdlInput::HitTest(std::span<Scene* const> scenes, float x, float y) {
  for (auto scene = scenes.rbegin(); scene != scenes.rend(); ++scene) {
    const auto& roots = (*scene)->Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
      if (GameObject* hit = HitIn(**it, ReferenceScreen, x, y)) return hit;
  }
  return nullptr;
}

std::string SdlInput::KeyName(int keycode) {
  switch (keycode) {
    case SDLK_KP_ENTER: return "Return";
    case SDLK_KP_1: return "1";
    case SDLK_KP_2: return "2";
    case SDLK_KP_3: return "3";
    case SDLK_KP_4: return "4";
    case SDLK_KP_5: return "5";
    case SDLK_AC_BACK: return "Escape";
    default: return SDL_GetKeyName(keycode);
  }
}

void SdlInput::Focus(TextInput* input) {
  if (focused_ == input) return;
  focused_ = input;
  typing_ = TypingState{input, ""};
  if (!input) {
    SDL_StopTextInput();
    return;
  }
  if (renderer_) {
    const ScreenRect r = ScreenRectOf(input->Object());
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SDL_RenderLogicalToWindow(renderer_, r.x, r.y, &x0, &y0);
    SDL_RenderLogicalToWindow(renderer_, r.x + r.width, r.y + r.height, &x1, &y1);
    SDL_Rect field{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextInputRect(&field);
  }
  SDL_StartTextInput();
}

void SdlInput::Refresh(std::span<Scene* const> scenes) {
  if (!focused_) return;
  bool shown = false;
  for (Scene* scene : scenes)
    scene->ForEachObject([&](GameObject& object) {
      if (object.GetComponent<TextInput>() == focused_) shown = object.IsShown();
    });
  if (!shown) Focus(nullptr);
}

void SdlInput::Tap(float x, float y, std::span<Scene* const> scenes) {
  // A picture or label inside a button is part of it: the tap goes up to
  // the nearest button or text input.
  GameObject* target = HitTest(scenes, x, y);
  while (target && !target->GetComponent<Button>() && !target->GetComponent<TextInput>())
    target = target->Parent();
  auto* input = target ? target->GetComponent<TextInput>() : nullptr;
  Focus(input && input->IsActiveAndEnabled() ? input : nullptr);
  if (!target) return;
  if (auto* button = target->GetComponent<Button>(); button && button->CanPress()) button->Press();
}

ScrollView* SdlInput::ScrollAt(std::span<Scene* const> scenes, float x, float y) {
  for (GameObject* object = HitTest(scenes, x, y); object; object = object->Parent())
    if (auto* view = object->GetComponent<ScrollView>(); view && view->IsActiveAndEnabled())
      return view;
  return nullptr;
}

void SdlInput::Key(int keycode, std::span<Scene* const> scenes) {
  if (focused_) {
    if (keycode == SDLK_BACKSPACE) {
      if (typing_.composition.empty()) {
        std::string text = focused_->Text();
        DropLastLetter(text);
        focused_->SetText(text);
      }
      return;
    }
    // Return and Escape end typing and then act as keys; other keys type.
    if (keycode != SDLK_RETURN && keycode != SDLK_KP_ENTER && keycode != SDLK_ESCAPE) return;
    if (!typing_.composition.empty()) return;  // the input method is using them
    Focus(nullptr);
  }
  const std::string key = KeyName(keycode);
  for (auto scene = scenes.rbegin(); scene != scenes.rend(); ++scene)
    for (const auto& root : (*scene)->Roots())
      if (Button* button = KeyButton(*root, key)) {
        button->Press();
        return;
      }
}

bool SdlInput::Handle(const SDL_Event& event, std::span<Scene* const> scenes) {
  switch (event.type) {
    case SDL_QUIT: return false;
    // The renderer's logical size maps mouse and touch to reference pixels,
    // and touches arrive as the left button.
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) break;
      pressing_ = true;
      dragging_ = false;
      pressX_ = mouseX_ = static_cast<float>(event.button.x);
      pressY_ = lastY_ = mouseY_ = static_cast<float>(event.button.y);
      break;
    case SDL_MOUSEMOTION: {
      mouseX_ = static_cast<float>(event.motion.x);
      mouseY_ = static_cast<float>(event.motion.y);
      if (!pressing_) break;
      if (!dragging_ && std::abs(mouseY_ - pressY_) > DragDistance)
        dragging_ = ScrollAt(scenes, pressX_, pressY_) != nullptr;
      if (dragging_)
        if (ScrollView* view = ScrollAt(scenes, pressX_, pressY_)) view->ScrollBy(lastY_ - mouseY_);
      lastY_ = mouseY_;
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !pressing_) break;
      pressing_ = false;
      if (!dragging_ &&
          HitTest(scenes, pressX_, pressY_) == HitTest(scenes, static_cast<float>(event.button.x),
                                                       static_cast<float>(event.button.y)))
        Tap(pressX_, pressY_, scenes);
      break;
    case SDL_MOUSEWHEEL:
      if (ScrollView* view = ScrollAt(scenes, mouseX_, mouseY_))
        view->ScrollBy(-event.wheel.preciseY * WheelStep);
      break;
    case SDL_KEYDOWN:
      if (!event.key.repeat || event.key.keysym.sym == SDLK_BACKSPACE)
        Key(event.key.keysym.sym, scenes);
      break;
    case SDL_TEXTINPUT:
      if (focused_) {
        focused_->SetText(focused_->Text() + event.text.text);
        typing_.composition.clear();
      }
      break;
    case SDL_TEXTEDITING:
      if (focused_) typing_.composition = event.edit.text;
      break;
    default: break;
  }
  return true;
}

}  // namespace platform::sdl
