#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Layout.h"

namespace platform {

class Engine;
class Scene;

// A display object: a named node of a scene's hierarchy with an own active
// flag, its layout for the renderer and the components that give it
// behaviour. It is "shown" when it and all its ancestors are active. The
// object owns its children and its components.
class GameObject {
 public:
  GameObject(std::string name, Scene& scene);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  GameObject* Parent() const { return parent_; }
  Scene& OwnerScene() const { return *scene_; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool IsShown() const;
  // Shows or hides the object; components below it that start or stop being
  // active get their OnEnable / OnDisable steps at once.
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }

  // The writable layout counts as a change to what is drawn; read through
  // the const one.
  Layout& GetLayout();
  const Layout& GetLayout() const { return layout_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_)
      if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    return nullptr;
  }

  // Depth-first search of this subtree (this object included), in hierarchy order.
  GameObject* FindInSubtree(std::string_view name);

  // Adds a component while the game runs, after the object's others; it
  // wakes at once when the object is shown. Its fields keep their defaults.
  template <class T>
  T& AddComponent(Engine& engine) {
    auto component = std::make_unique<T>();
    T& added = *component;
    AddComponentNow(std::move(component), engine);
    return added;
  }

 private:
  friend class Scene;
  friend class SceneBuilder;
  friend class SceneManager;
  friend class SpareObjects;

  GameObject& AddChild(std::unique_ptr<GameObject> child);
  std::unique_ptr<GameObject> DetachChild(GameObject& child);
  Component& AddComponent(std::unique_ptr<Component> component);
  void AddComponentNow(std::unique_ptr<Component> component, Engine& engine);
  void SetActiveQuietly(bool active) { activeSelf_ = active; }
  // Makes a spare object, its children and components taken, as new as one
  // constructed with that name and scene; its lists keep their capacity.
  void Reuse(std::string_view name, Scene& scene);
  // Brings every component of the subtree in line with whether it is shown.
  void RefreshActivation();
  void MarkDestroyed();
  void RemoveDestroyedChildren();
  void MoveToScene(Scene& scene);

  std::string name_;
  Scene* scene_;
  GameObject* parent_ = nullptr;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  Layout layout_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
