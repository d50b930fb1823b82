#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/StepDue.h"
#include "platform/scene/Scene.h"

namespace platform {

enum class LoadMode { Single, Additive };

// Owns the loaded scenes and applies load and unload requests between steps:
// a request made in a handler or a component step takes effect at the start
// of the next frame, so the new scene reads the state the handler left. A
// single load replaces every request made before it in the same step, so of
// two loads in one handler the last one counts. Objects kept across loads
// live in a scene of their own that is never unloaded. A single load of the
// scene that is loaded already is built into its objects (SpareObjects).
class SceneManager {
 public:
  SceneManager(SceneLibrary& library, const ComponentRegistry& registry, Engine& engine);
  ~SceneManager();

  void LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
  void UnloadScene(const std::string& name);
  bool HasPendingRequests() const { return !pending_.empty(); }
  // Scenes loaded so far, counting a scene loaded again: a host that plans
  // around the scene shown looks again when this changes.
  std::uint64_t Loads() const { return loads_; }

  // Loaded scenes in load order; the last one is the topmost.
  std::vector<Scene*> LoadedScenes() const;
  // The kept objects, which lie under every scene, then the loaded scenes:
  // the order in which they are drawn and, from the end, hit.
  std::vector<Scene*> DrawOrder() const;
  Scene* GetScene(std::string_view name) const;
  Scene& KeptObjects() { return *kept_; }

  // The first object of that name in the loaded scenes, then in the kept objects.
  GameObject* Find(std::string_view name) const;
  void KeepAcrossLoads(GameObject& root);
  // Hides the object, runs its components' last steps now, and frees it at
  // the end of the frame.
  void Destroy(GameObject& object);

  // The handler of that name, looked up from the topmost scene down.
  std::function<void()> FindHandler(std::string_view name) const;

  // One frame: pending requests, Start of new components, Update, routines,
  // Start of what those showed, the preparation for drawing, then the
  // removal of destroyed objects.
  void Tick(float deltaTime);
  void ApplyPendingRequests();

  // How soon the next step has work (StepDue.h): now while a request waits
  // or a shown component has yet to start, else the earliest of the active
  // components' updates and the shown ones' routines.
  StepDue NextStepDue() const;
  // Seconds a host rested through without steps, handed to the active
  // components and the routines of the shown ones.
  void Rested(float seconds);

  // Builds a scene without running any component step, to check its data.
  void Validate(const std::string& name);

 private:
  struct Request {
    enum class Kind { Load, Unload } kind;
    std::string scene;
    LoadMode mode;
  };

  void Unload(const std::string& name);
  // The first load of a scene's data has the clips of its audio sources
  // made ready when the host rests, so that none is decoded in the frame
  // that first plays it.
  void PrepareClips(const std::vector<ObjectData>& objects);
  void CollectComponents(std::vector<Component*>& out) const;
  // Runs Start of those that are active and have not started; whether any did.
  bool StartWaiting(const std::vector<Component*>& components);

  SceneLibrary& library_;
  const ComponentRegistry& registry_;
  Engine& engine_;
  std::unique_ptr<Scene> kept_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Request> pending_;
  std::vector<Component*> frameComponents_;  // reused every frame
  std::uint64_t loads_ = 0;
  std::set<const SceneData*> prepared_;
};

}  // namespace platform
