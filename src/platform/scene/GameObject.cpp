/*
 * Keeps a tree of display objects in which each one owns its children and components. Showing,
 * hiding and destroying walk down from the object concerned and switch its components on or off,
 * and changes to what is drawn are counted through the owning scene. Destruction takes two steps:
 * MarkDestroyed ends the components and flags the subtree, and RemoveDestroyedChildren later frees
 * the flagged objects.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/scene/ChangeTracker.h"
#include "platform/scene/Scene.h"

namespace platform {

GameObject::GameObject(std::string name, Scene& scene) : name_(std::move(name)), scene_(&scene) {}

GameObject::~GameObject() = default;

// Clears the containers rather than replacing them, so the capacity they have grown can serve the
// next object.
void GameObject::Reuse(std::string_view name, Scene& scene) {
  name_.assign(name);
  scene_ = &scene;
  parent_ = nullptr;
  activeSelf_ = true;
  destroyed_ = false;
  layout_ = Layout{};
  children_.clear();
  components_.clear();
}

bool GameObject::IsShown() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return !destroyed_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  scene_->Changes().Touch();
  RefreshActivation();
}

// Callers may write through the reference, so handing it out counts as a change, even for a mere
// read.
Layout& GameObject::GetLayout() {
  scene_->Changes().Touch();
  return layout_;
}

void GameObject::RefreshActivation() {
  const bool shown = IsShown();
  // By index: a component's OnEnable may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // This refers to the component itself, not to its slot, so it stays valid when components_
    // grows.
    Component& component = *components_[i];
    if (shown && component.Enabled())
      component.BecomeActive();
    else
      component.BecomeInactive();
  }
  for (const auto& child : children_) child->RefreshActivation();
}

GameObject* GameObject::FindInSubtree(std::string_view name) {
  if (name_ == name && !destroyed_) return this;
  for (const auto& child : children_)
    if (GameObject* found = child->FindInSubtree(name)) return found;
  return nullptr;
}

GameObject& GameObject::AddChild(std::unique_ptr<GameObject> child) {
  scene_->Changes().Touch();
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  scene_->Changes().Touch();
  return owned;
}

// Only takes ownership; the component still needs Attach before it can be activated, as in
// AddComponentNow.
Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  components_.push_back(std::move(component));
  return *components_.back();
}

void GameObject::AddComponentNow(std::unique_ptr<Component> component, Engine& engine) {
  Component& added = AddComponent(std::move(component));
  scene_->Changes().Touch();
  added.Attach(*this, engine);
  if (added.Enabled() && IsShown()) added.BecomeActive();
}

void GameObject::MarkDestroyed() {
  for (const auto& child : children_) child->MarkDestroyed();
  for (const auto& component : components_) {
    // The object's own destroyed_ is still false here, so BecomeInactive may leave routines in
    // place; StopAllRoutines below ends them.
    component->BecomeInactive();
    if (!component->destroyed_) {
      component->destroyed_ = true;
      // A component that never awoke gets no OnDestroy, and a second MarkDestroyed does not repeat
      // the call.
      if (component->awoken_) component->OnDestroy();
    }
    component->StopAllRoutines();
  }
  if (!destroyed_) scene_->Changes().Touch();
  destroyed_ = true;
}

void GameObject::RemoveDestroyedChildren() {
  // Erasing first spares a walk into subtrees that are freed anyway.
  std::erase_if(children_, [](const auto& child) { return child->IsDestroyed(); });
  for (const auto& child : children_) child->RemoveDestroyedChildren();
}

void GameObject::MoveToScene(Scene& scene) {
  scene_ = &scene;
  for (const auto& child : children_) child->MoveToScene(scene);
}

}  // namespace platform
