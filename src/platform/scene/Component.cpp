#include "platform/scene/Component.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"

namespace platform {

Component::~Component() = default;

void Component::Describe(FieldBinder&) {}

void Component::Attach(GameObject& object, Engine& engine) {
  object_ = &object;
  engine_ = &engine;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ChangedDrawing();
  if (enabled && object_->IsShown())
    BecomeActive();
  else
    BecomeInactive();
}

void Component::ChangedDrawing() const {
  // Not yet attached: the scene being built counts as a change as a whole.
  if (engine_) engine_->Changes().Touch();
}

void Component::ChangedDrawingWithin() const {
  if (engine_) engine_->Changes().TouchWithin(*object_);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->IsShown(); }

void Component::BecomeActive() {
  if (destroyed_ || active_) return;
  if (!awoken_) {
    awoken_ = true;
    Awake();
    // Awake may have hidden the object or switched the component off.
    if (destroyed_ || !enabled_ || !object_->IsShown()) return;
  }
  active_ = true;
  OnEnable();
}

void Component::BecomeInactive() {
  if (!active_) return;
  active_ = false;
  OnDisable();
  // Like common engines: hiding an object ends its routines; switching only
  // the component off does not.
  if (!object_->IsShown()) StopAllRoutines();
}

void Component::StartRoutine(Routine routine) {
  if (destroyed_) return;
  routine.Resume();
  if (!routine.Done()) startedThisFrame_.push_back(std::move(routine));
}

void Component::StopAllRoutines() {
  routines_.clear();
  startedThisFrame_.clear();
}

StepDue Component::NextRoutineDue() const {
  // A routine started this frame runs its first wait on the next step.
  if (!startedThisFrame_.empty()) return DueNow;
  StepDue due = DueOnEvent;
  for (const Routine& routine : routines_) due = std::min(due, routine.Due());
  return due;
}

void Component::RestRoutines(float seconds) {
  for (Routine& routine : routines_) routine.Rested(seconds);
}

void Component::StepRoutines(float deltaTime) {
  // A step may stop every routine (or destroy this component); the one
  // running is held here so that it is never freed while it runs.
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    Routine stepping = std::move(routines_[i]);
    stepping.Step(deltaTime);
    if (i < routines_.size()) routines_[i] = std::move(stepping);
  }
  std::erase_if(routines_, [](const Routine& r) { return r.Done(); });
  for (Routine& fresh : startedThisFrame_) routines_.push_back(std::move(fresh));
  startedThisFrame_.clear();
}

}  // namespace platform
