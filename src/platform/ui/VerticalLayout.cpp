#include "platform/ui/VerticalLayout.h"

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
    Layout& layout = child->GetLayout();
    // Pinned to the parent's top edge: the pivot's height above that edge
    // is the pivot's share of the child's own height.
    layout.anchorMin[1] = layout.anchorMax[1] = 1.0f;
    layout.position[1] = -top - (1.0f - layout.pivot[1]) * layout.size[1];
    top += layout.size[1] + spacing_;
  }
}

}  // namespace platform
