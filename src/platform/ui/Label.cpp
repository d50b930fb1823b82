#include "platform/ui/Label.h"

#include "platform/scene/FieldBinder.h"

namespace platform {

void Label::Describe(FieldBinder& binder) {
  binder.Text("text", text_);
  binder.Float("size", size_);
  binder.Colour("color", color_);
  binder.Text("align", align_);
}

}  // namespace platform
