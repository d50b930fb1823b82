#include "platform/input/HitTest.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/LayoutMath.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

namespace platform {
namespace {

bool IsControl(const GameObject& object) {
  return object.GetComponent<Button>() || object.GetComponent<TextInput>();
}

bool TakesTaps(const GameObject& object) {
  if (IsControl(object)) return true;
  const Layout& layout = object.GetLayout();
  return layout.color.a > 0 && (!layout.image.empty() || layout.fill);
}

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

}  // namespace

GameObject* HitTest(std::span<Scene* const> scenes, float x, float y) {
  for (auto scene = scenes.rbegin(); scene != scenes.rend(); ++scene) {
    const auto& roots = (*scene)->Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
      if (GameObject* hit = HitIn(**it, ReferenceScreen, x, y)) return hit;
  }
  return nullptr;
}

GameObject* TapTakingObject(std::span<Scene* const> scenes, float x, float y) {
  GameObject* hit = HitTest(scenes, x, y);
  for (GameObject* object = hit; object; object = object->Parent())
    if (IsControl(*object)) return object;
  return hit;
}

ScrollView* ScrollViewAt(std::span<Scene* const> scenes, float x, float y) {
  for (GameObject* object = HitTest(scenes, x, y); object; object = object->Parent())
    if (auto* view = object->GetComponent<ScrollView>(); view && view->IsActiveAndEnabled())
      return view;
  return nullptr;
}

}  // namespace platform
