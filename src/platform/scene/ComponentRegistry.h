#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/scene/Component.h"

namespace platform {

// Makes components from the type names that scene data uses. The engine
// registers its own kinds (labels, buttons, inputs); the game adds its own.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  void Register(const std::string& typeName, Factory factory) {
    factories_[typeName] = std::move(factory);
  }
  template <class T>
  void Register(const std::string& typeName) {
    Register(typeName, [] { return std::make_unique<T>(); });
  }

  bool Has(const std::string& typeName) const { return factories_.contains(typeName); }
  std::unique_ptr<Component> Create(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second();
  }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace platform
