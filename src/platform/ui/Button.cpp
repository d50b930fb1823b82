#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LayoutMath.h"

namespace platform {

void Button::Describe(FieldBinder& binder) {
  binder.HandlerRef("handler", handler_, handlerName_);
  binder.ObjectList("show", show_);
  binder.ObjectList("hide", hide_);
  binder.TextList("keys", keys_);
  binder.Bool("enabled", interactable_);
}

bool Button::Press() {
  if (!CanPress()) return false;
  GetEngine().Input().NotePressed(ScreenRectOf(Object()));
  for (GameObject* object : hide_) object->SetActive(false);
  for (GameObject* object : show_) object->SetActive(true);
  if (handler_) handler_();
  return true;
}

}  // namespace platform
