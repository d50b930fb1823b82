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
    if (registry_.IsReusable(*component))
      components_[typeid(*component)].list.push_back(std::move(component));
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

std::unique_ptr<Component> SpareObjects::TakeComponent(const std::type_info& type) {
  auto it = components_.find(type);
  if (it == components_.end() || it->second.next == it->second.list.size()) return nullptr;
  return std::move(it->second.list[it->second.next++]);
}

}  // namespace platform
