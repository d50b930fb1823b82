#include "platform/ui/OverlayTurn.h"

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

namespace platform {
namespace {

bool HasOverlayTurn(const Scene& scene) {
  for (const auto& root : scene.Roots())
    if (!root->IsDestroyed() && root->GetComponent<OverlayTurn>()) return true;
  return false;
}

}  // namespace

void OverlayTurn::Describe(FieldBinder& binder) { binder.Object("Panel", panel_); }

void OverlayTurn::Follow() {
  const Scene& own = Object().OwnerScene();
  bool earlier = false;
  for (const Scene* scene : GetEngine().Scenes().LoadedScenes()) {
    if (scene == &own) break;
    earlier = earlier || HasOverlayTurn(*scene);
  }
  waiting_ = earlier;
  if (panel_ && panel_->ActiveSelf() == waiting_) panel_->SetActive(!waiting_);
}

}  // namespace platform
