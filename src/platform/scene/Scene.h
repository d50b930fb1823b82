#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/SceneData.h"

namespace platform {

class Engine;
class ComponentRegistry;
class ChangeTracker;
class SpareObjects;

// A loaded scene: the objects built from one scene file, the handlers that
// its components offer to buttons, and the templates it can make more
// objects from. Scenes are made and destroyed by the SceneManager.
class Scene {
 public:
  Scene(std::string name, const SceneData* data, Engine& engine, const ComponentRegistry& registry);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  // Where this scene's objects count what they change on screen.
  ChangeTracker& Changes() const;
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }

  // The first object of that name in hierarchy order (shown or not).
  GameObject* Find(std::string_view name) const;
  // Calls visit for every live object in hierarchy order.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;

  // Makes a copy of a template of this scene's data under parent (or as a
  // root) and starts its components as a scene load would.
  GameObject& Instantiate(const std::string& templateName, GameObject* parent);

  // The handler that one of this scene's components offers under that name.
  std::function<void()> FindHandler(std::string_view name) const;
  bool HasHandler(std::string_view name) const { return handlers_.contains(name); }

 private:
  friend class SceneBuilder;
  friend class SceneManager;

  void AdoptRoot(std::unique_ptr<GameObject> root);
  std::unique_ptr<GameObject> ReleaseRoot(GameObject& root);
  // Runs every component's last steps and frees the objects, or hands them
  // to spares for a load of the same data to be built into.
  void DestroyAll(SpareObjects* spares = nullptr);
  void RemoveDestroyed();

  std::string name_;
  const SceneData* data_;
  Engine& engine_;
  const ComponentRegistry& registry_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::map<std::string, std::function<void()>, std::less<>> handlers_;
};

}  // namespace platform
