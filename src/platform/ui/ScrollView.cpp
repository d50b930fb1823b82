#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <utility>

#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LayoutMath.h"

namespace platform {

void ScrollView::Describe(FieldBinder& binder) { binder.Object("content", content_); }

void ScrollView::Awake() { restingY_ = std::as_const(*content_).GetLayout().position[1]; }

float ScrollView::ContentExtent() const {
  const ScreenRect top = ScreenRectOf(*content_);
  float extent = 0.0f;
  for (const auto& row : content_->Children()) {
    if (!row->ActiveSelf() || row->IsDestroyed()) continue;
    const ScreenRect r = ScreenRectOf(*row);
    extent = std::max(extent, r.y + r.height - top.y);
  }
  return extent;
}

void ScrollView::ScrollBy(float pixels) {
  offset_ += pixels;
  Apply();
}

void ScrollView::PrepareDraw() { Apply(); }

void ScrollView::Apply() {
  // Rows may have come or gone since the last scroll.
  const float room = ContentExtent() - ScreenRectOf(Object()).height;
  offset_ = std::clamp(offset_, 0.0f, std::max(0.0f, room));
  // Written only when it moves: a write counts as a change to the frame.
  const float y = restingY_ + offset_;
  if (std::as_const(*content_).GetLayout().position[1] != y) content_->GetLayout().position[1] = y;
}

}  // namespace platform
