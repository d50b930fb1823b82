#include "platform/scene/LayoutMath.h"

namespace platform {

ScreenRect PlaceInParent(const Layout& layout, const ScreenRect& parent) {
  // Work in the layout's own frame (y up from the parent's bottom edge), then
  // turn the result into screen coordinates (y down from the top).
  const float spanLeft = parent.width * layout.anchorMin[0];
  const float spanRight = parent.width * layout.anchorMax[0];
  const float spanBottom = parent.height * layout.anchorMin[1];
  const float spanTop = parent.height * layout.anchorMax[1];
  const float width = spanRight - spanLeft + layout.size[0];
  const float height = spanTop - spanBottom + layout.size[1];
  // The reference point between the anchors, weighted by the pivot, so that
  // stretched objects keep their margins.
  const float refX = spanLeft + (spanRight - spanLeft) * layout.pivot[0];
  const float refY = spanBottom + (spanTop - spanBottom) * layout.pivot[1];
  const float left = refX + layout.position[0] - width * layout.pivot[0];
  const float bottom = refY + layout.position[1] - height * layout.pivot[1];
  return ScreenRect{parent.x + left, parent.y + parent.height - (bottom + height), width, height};
}

ScreenRect ScreenRectOf(const GameObject& object) {
  const ScreenRect parent = object.Parent() ? ScreenRectOf(*object.Parent()) : ReferenceScreen;
  return PlaceInParent(object.GetLayout(), parent);
}

}  // namespace platform
