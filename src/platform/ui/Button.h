#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

// A button. Scene data binds it to a handler by name and may also list
// objects that a press shows or hides (menus open and close this way, with
// no code). A press does nothing unless the button is shown and enabled.
class Button final : public Component {
 public:
  void Describe(FieldBinder& binder) override;

  // The button's own enabled state; a disabled button ignores presses.
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) {
    if (interactable_ != interactable) ChangedDrawing();  // drawn dimmed when off
    interactable_ = interactable;
  }
  bool CanPress() const { return interactable_ && IsActiveAndEnabled(); }

  const std::string& HandlerName() const { return handlerName_; }
  const std::vector<std::string>& Keys() const { return keys_; }

  // Shows and hides the listed objects, then calls the handler. Returns
  // whether the press was taken.
  bool Press();

 private:
  std::function<void()> handler_;
  std::string handlerName_;
  std::vector<GameObject*> show_;
  std::vector<GameObject*> hide_;
  std::vector<std::string> keys_;
  bool interactable_ = true;
};

}  // namespace platform
