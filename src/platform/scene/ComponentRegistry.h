#pragma once

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

// A component kind that keeps its scratch buffers (not its state) when it
// is made again in its own memory: a label's laid-out text and mesh.
template <class T>
concept KeepsScratch = requires(T& component) {
  component.KeepScratch(component.TakeScratch());
};

// Makes components from the type names that scene data uses. The engine
// registers its own kinds (labels, buttons, inputs); the game adds its own.
// A kind registered as reusable can be made again in the memory of a spent
// component of its type, as new as one made from nothing: a reload of a
// scene then allocates nothing for it.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  void Register(const std::string& typeName, Factory factory) {
    factories_[typeName] = {std::move(factory), nullptr};
  }
  template <class T>
  void Register(const std::string& typeName) {
    Register(typeName, [] { return std::make_unique<T>(); });
  }
  // Only for kinds that nothing outside their scene points at (a focused
  // input is remembered by the input, so inputs are not reusable) and whose
  // default constructor cannot fail once the old one has been ended.
  template <class T>
  void RegisterReusable(const std::string& typeName) {
    factories_[typeName] = {[] { return std::make_unique<T>(); }, &RemakeInPlace<T>, &typeid(T)};
    if (!IsReusable(typeid(T))) reusable_.push_back(&typeid(T));
  }

  // What one type name makes: a factory, and for a reusable kind its type
  // and the way to make one again in a spent one's memory.
  struct Kind {
    Factory make;
    Component* (*remake)(Component&) = nullptr;
    const std::type_info* type = nullptr;

    // Ends the spent component, which must be of this kind's type, and
    // makes a new one in its memory.
    std::unique_ptr<Component> Remake(std::unique_ptr<Component> spent) const {
      return std::unique_ptr<Component>(remake(*spent.release()));
    }
  };
  const Kind* Find(std::string_view typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : &it->second;
  }

  bool Has(const std::string& typeName) const { return factories_.contains(typeName); }
  std::unique_ptr<Component> Create(const std::string& typeName) const {
    auto it = factories_.find(typeName);
    return it == factories_.end() ? nullptr : it->second.make();
  }
  // A handful of kinds, so a list beats hashing the types' names.
  bool IsReusable(const std::type_info& type) const {
    for (const std::type_info* reusable : reusable_)
      if (*reusable == type) return true;
    return false;
  }

 private:
  template <class T>
  static Component* RemakeInPlace(Component& spent) {
    T& old = static_cast<T&>(spent);
    if constexpr (KeepsScratch<T>) {
      auto scratch = old.TakeScratch();
      old.~T();
      T* fresh = ::new (static_cast<void*>(&old)) T();
      fresh->KeepScratch(std::move(scratch));
      return fresh;
    } else {
      old.~T();
      return ::new (static_cast<void*>(&old)) T();
    }
  }

  std::map<std::string, Kind, std::less<>> factories_;
  std::vector<const std::type_info*> reusable_;
};

}  // namespace platform
