#include "platform/ui/MeshModifier.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"

namespace platform {

Label* MeshModifier::TargetLabel() {
  if (!label_) label_ = Object().GetComponent<Label>();
  return label_;
}

void MeshModifier::MarkMeshDirty() {
  if (Label* label = TargetLabel()) label->MarkMeshDirty();
}

}  // namespace platform
