#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/scene/GameObject.h"

namespace platform {

class ComponentRegistry;

// The objects of a scene that has been unloaded only to be loaded again from
// the same data, held for the new load to be built into: their memory, their
// lists' capacity and the components of reusable kinds. A load takes them
// back in the order they were made, so a scene reloaded as it was gets every
// object and label in the place it had. What is not taken back is freed
// with the spares.
class SpareObjects {
 public:
  explicit SpareObjects(const ComponentRegistry& registry) : registry_(registry) {}

  // Takes the scene's top objects, whose components have had their last
  // steps. Components of kinds that cannot be reused are freed now, in the
  // order the objects would have freed them.
  void Take(std::vector<std::unique_ptr<GameObject>>& roots);

  // The next spare object, emptied, or none.
  std::unique_ptr<GameObject> TakeObject();
  // The next spare component of that type, or none.
  std::unique_ptr<Component> TakeComponent(const std::type_info& type);

 private:
  // The spares of one type; a scene has a handful of reusable types.
  struct Components {
    const std::type_info* type;
    std::vector<std::unique_ptr<Component>> list;
    std::size_t next = 0;
  };
  Components& Of(const std::type_info& type);

  void TakeTree(std::unique_ptr<GameObject> object);

  const ComponentRegistry& registry_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::size_t nextObject_ = 0;
  std::vector<Components> components_;
};

}  // namespace platform
