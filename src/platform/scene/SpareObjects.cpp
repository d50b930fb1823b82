#include "platform/scene/SpareObjects.h"

#include "platform/scene/ComponentRegistry.h"

namespace platform {

void SpareObjects::Take(std::vector<std::unique_ptr<GameObject>>& roots) {
  for (auto& root : roots) TakeTree(std::move(root));
  roots.clear();
}

void SpareObjects::TakeTree(std::unique_ptr<GameObject> object) {
  // An object frees its components before its children; so does this.
  for (auto& component : object->components_) {
    const Component& held = *component;  // typeid of a plain reference: no call in its operand
    if (const std::type_info& type = typeid(held); registry_.IsReusable(type))
      Of(type).list.push_back(std::move(component));
    else
      component.reset();
  }
  object->components_.clear();
  // Children are taken out of the list, which keeps its capacity.
  GameObject& taken = *object;
  objects_.push_back(std::move(object));
  for (auto& child : taken.children_) TakeTree(std::move(child));
  taken.children_.clear();
}

std::unique_ptr<GameObject> SpareObjects::TakeObject() {
  if (nextObject_ == objects_.size()) return nullptr;
  return std::move(objects_[nextObject_++]);
}

SpareObjects::Components& SpareObjects::Of(const std::type_info& type) {
  for (Components& spares : components_)
    if (*spares.type == type) return spares;
  return components_.emplace_back(Components{&type, {}, 0});
}

std::unique_ptr<Component> SpareObjects::TakeComponent(const std::type_info& type) {
  Components& spares = Of(type);
  if (spares.next == spares.list.size()) return nullptr;
  return std::move(spares.list[spares.next++]);
}

}  // namespace platform
