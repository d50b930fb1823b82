#include "platform/ui/VerticalLayout.h"

#include <utility>

#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"

namespace platform {

void VerticalLayout::Describe(FieldBinder& binder) {
  binder.Float("spacing", spacing_);
  binder.Float("padding", padding_);
}

void VerticalLayout::PrepareDraw() {
  float top = padding_;
  for (const auto& child : Object().Children()) {
    if (!child->ActiveSelf() || child->IsDestroyed()) continue;
    const Layout& now = std::as_const(*child).GetLayout();
    // Pinned to the parent's top edge: the pivot's height above that edge
    // is the pivot's share of the child's own height.
    const float y = -top - (1.0f - now.pivot[1]) * now.size[1];
    top += now.size[1] + spacing_;
    // Written only when it moves: a write counts as a change to the frame.
    if (now.anchorMin[1] == 1.0f && now.anchorMax[1] == 1.0f && now.position[1] == y) continue;
    Layout& layout = child->GetLayout();
    layout.anchorMin[1] = layout.anchorMax[1] = 1.0f;
    layout.position[1] = y;
  }
}

}  // namespace platform
