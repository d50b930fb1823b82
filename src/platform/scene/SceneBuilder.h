#pragma once

#include <vector>

#include "platform/scene/Scene.h"

namespace platform {

class SpareObjects;

// Turns object data into live objects of a scene: makes the objects and their
// components, fills every declared field from the data and checks every name
// (missing objects, ambiguous names, unknown fields, handlers). Errors are
// SceneErrors that name the scene, object, component and field. Building
// runs no component step; Activate then wakes what is shown.
class SceneBuilder {
 public:
  // With spares, objects and reusable components are taken from them
  // before any is allocated.
  SceneBuilder(Scene& scene, Engine& engine, const ComponentRegistry& registry,
               SpareObjects* spares = nullptr);

  // Builds the objects under parent (or as roots) and returns the new top objects.
  std::vector<GameObject*> Build(const std::vector<ObjectData>& objects, GameObject* parent);
  // Awake and OnEnable for every shown component of the given subtrees, in hierarchy order.
  static void Activate(const std::vector<GameObject*>& tops);

 private:
  GameObject& MakeObject(const ObjectData& data, GameObject* parent);
  std::unique_ptr<Component> MakeComponent(const std::string& typeName);
  void BindFields(GameObject* top);

  Scene& scene_;
  Engine& engine_;
  const ComponentRegistry& registry_;
  SpareObjects* spares_;
  struct Pending {
    Component* component;
    const ComponentData* data;
  };
  std::vector<Pending> pending_;
  // Every object made, in the order made, for the data's table of names.
  std::vector<GameObject*> made_;
  bool wholeScene_ = false;
};

}  // namespace platform
