#pragma once

#include "platform/scene/Component.h"

namespace platform {

class Label;
class MeshBuilder;

// An effect on the mesh of the label on the same object. Whenever the label
// rebuilds its mesh, it runs the mesh step of each of its object's modifiers
// in component order, each one working on what the one before left. A
// modifier acts only while it is active, which its mesh step checks; turning
// it on or off asks for a rebuild so the change shows in the next frame.
class MeshModifier : public Component {
 public:
  virtual void ModifyMesh(MeshBuilder& mesh) = 0;

  void OnEnable() override { MarkMeshDirty(); }
  void OnDisable() override { MarkMeshDirty(); }

 protected:
  // Asks the label of this object, if there is one, to rebuild its mesh
  // before the next frame is drawn.
  void MarkMeshDirty();
  Label* TargetLabel();

 private:
  Label* label_ = nullptr;
};

}  // namespace platform
