#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Layout.h"

namespace platform {

// How a component tells the scene loader what it needs from scene data:
// references to objects (or to a component on an object) by name, plain
// values with code defaults that data may override, and handlers that
// buttons can be bound to by name. A reference field that the data does not
// name refers to the object named after the field, so scene data stays short.
class FieldBinder {
 public:
  virtual ~FieldBinder() = default;

  virtual void Object(std::string_view field, GameObject*& target) = 0;
  virtual void Float(std::string_view field, float& value) = 0;
  virtual void Int(std::string_view field, std::int32_t& value) = 0;
  virtual void Bool(std::string_view field, bool& value) = 0;
  virtual void Text(std::string_view field, std::string& value) = 0;
  virtual void TextList(std::string_view field, std::vector<std::string>& value) = 0;
  virtual void Colour(std::string_view field, Color& value) = 0;
  virtual void ObjectList(std::string_view field, std::vector<GameObject*>& targets) = 0;
  // Offers a handler that buttons of the same scene can be bound to by name.
  virtual void Handler(std::string_view name, std::function<void()> handler) = 0;
  // A field whose data value names a handler offered in the same scene; it is
  // filled once every component of the scene has offered its handlers.
  virtual void HandlerRef(std::string_view field, std::function<void()>& target,
                          std::string& handlerName) = 0;

  // A component of type T on the named object.
  template <class T>
  void Ref(std::string_view field, T*& target) {
    ComponentRef(field, typeid(T), [&target](GameObject& object) {
      target = object.GetComponent<T>();
      return target != nullptr;
    });
  }

 protected:
  virtual void ComponentRef(std::string_view field, const std::type_info& type,
                            std::function<bool(GameObject&)> assign) = 0;
};

}  // namespace platform
