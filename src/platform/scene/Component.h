#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/StepDue.h"
#include "platform/scene/Routine.h"

namespace platform {

class Engine;
class FieldBinder;
class GameObject;

// A piece of behaviour on a display object. The engine calls the steps in the
// order game developers expect: Awake when the object is first shown, OnEnable
// each time the component becomes active, Start once before its first Update,
// Update every frame while active, OnDisable when it stops being active, and
// OnDestroy when its object goes away. Awake of every shown object of a scene
// runs before any Start of that scene.
class Component {
 public:
  virtual ~Component();
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Declares the fields that scene data fills in and the handlers that
  // buttons can be bound to. Called once, before Awake.
  virtual void Describe(FieldBinder& binder);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update(float deltaTime) {
    (void)deltaTime;
    emptyUpdate_ = true;
  }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The last step of each frame, after every Update and routine, for active
  // components: what is drawn is brought up to date here (labels rebuild
  // their meshes), so a frame is drawn as its steps left it.
  virtual void PrepareDraw() {}

  // How soon Update has work again (StepDue.h), asked of an active component
  // between steps by a host that rests while nothing moves. The empty Update
  // above never has; an Update of a component's own has every step unless
  // the component says otherwise: a countdown the seconds it has left (and
  // Rested then takes off the time that went by), a component that follows
  // what handlers, answers and the other components change DueOnEvent.
  virtual StepDue NextUpdateDue() const { return emptyUpdate_ ? DueOnEvent : DueNow; }
  // The seconds a host rested through, in which no step ran; never more
  // than NextUpdateDue gave.
  virtual void Rested(float seconds) { (void)seconds; }

  GameObject& Object() const { return *object_; }
  Engine& GetEngine() const { return *engine_; }

  // The component's own switch; it runs only while it is enabled and its
  // object is shown.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }

  // Runs the routine now up to its first wait; it then resumes on later
  // frames until it ends, the component is destroyed or its object hidden.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  bool HasRoutines() const { return !routines_.empty() || !startedThisFrame_.empty(); }
  // How soon a routine of this component has work (Routine::Due).
  StepDue NextRoutineDue() const;

 protected:
  // Says that what this component draws has changed (see ChangeTracker),
  // anywhere or only within its object's box.
  void ChangedDrawing() const;
  void ChangedDrawingWithin() const;

 private:
  friend class GameObject;
  friend class SceneManager;
  friend class SceneBuilder;

  // Engine bookkeeping, driven by GameObject and SceneManager.
  void Attach(GameObject& object, Engine& engine);
  void BecomeActive();
  void BecomeInactive();
  void StepRoutines(float deltaTime);
  void RestRoutines(float seconds);

  GameObject* object_ = nullptr;
  Engine* engine_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool active_ = false;  // OnEnable has run without a matching OnDisable
  bool destroyed_ = false;
  // Set by the empty Update: the component's Update does nothing.
  bool emptyUpdate_ = false;
  std::vector<Routine> routines_;
  // Routines started since the last routine pass wait for the next frame,
  // even when started in this frame's Start or Update.
  std::vector<Routine> startedThisFrame_;
};

}  // namespace platform
