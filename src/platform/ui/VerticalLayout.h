#pragma once

#include "platform/scene/Component.h"

namespace platform {

// Stacks its object's active children from the top, each below the one
// before with `spacing` between them, starting `padding` below the top: the
// rows of a list that code adds at run time. Each child keeps its own
// height and horizontal place; only its vertical place is set, before every
// frame is drawn.
class VerticalLayout final : public Component {
 public:
  void Describe(FieldBinder& binder) override;
  void PrepareDraw() override;

 private:
  float spacing_ = 0.0f;
  float padding_ = 0.0f;
};

}  // namespace platform
