#include "platform/scene/SceneBuilder.h"

#include <cxxabi.h>

#include <algorithm>
#include <unordered_map>

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/SpareObjects.h"

namespace platform {
namespace {

using nlohmann::json;

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string text = status == 0 && name ? name.get() : type.name();
  if (auto colon = text.rfind("::"); colon != std::string::npos) text = text.substr(colon + 2);
  return text;
}

// "Canvas/PageObj00/Stats", for error messages.
std::string PathOf(const GameObject& object) {
  return object.Parent() ? PathOf(*object.Parent()) + "/" + object.Name() : object.Name();
}

// Finds objects by name for field references: inside the subtree being built
// first (so a template's parts refer to each other), then in the whole scene.
// A name that two objects share at the deciding level is an error.
class NameIndex {
 public:
  NameIndex(Scene& scene, GameObject* subtree) {
    global_.reserve(256);
    if (subtree) Index(*subtree, local_);
    scene.ForEachObject([&](GameObject& object) { Add(object, global_); });
  }
  // The whole scene just built from its data: the data's own table of names
  // over the objects in the order they were made.
  NameIndex(const SceneData& data, const std::vector<GameObject*>& made)
      : data_(&data), made_(&made) {}

  GameObject* Find(std::string_view name, std::string& problem) const {
    if (data_) {
      auto it = data_->names.find(name);
      if (it != data_->names.end() && it->second.count == 1) return (*made_)[it->second.first];
      problem = it == data_->names.end()
                    ? "no object is named \"" + std::string(name) + "\""
                    : std::to_string(it->second.count) + " objects are named \"" +
                          std::string(name) + "\", so the reference is ambiguous";
      return nullptr;
    }
    for (const auto* index : {&local_, &global_}) {
      auto it = index->find(name);
      if (it == index->end()) continue;
      if (it->second.count > 1) {
        problem = std::to_string(it->second.count) + " objects are named \"" + std::string(name) +
                  "\", so the reference is ambiguous";
        return nullptr;
      }
      return it->second.first;
    }
    problem = "no object is named \"" + std::string(name) + "\"";
    return nullptr;
  }

 private:
  struct Entry {
    GameObject* first = nullptr;
    int count = 0;
  };
  // Keys view the objects' own names, which outlive the index.
  using Map = std::unordered_map<std::string_view, Entry>;

  static void Add(GameObject& object, Map& map) {
    Entry& entry = map[object.Name()];
    if (!entry.first) entry.first = &object;
    ++entry.count;
  }
  static void Index(GameObject& object, Map& map) {
    Add(object, map);
    for (const auto& child : object.Children()) Index(*child, map);
  }

  Map local_;
  Map global_;
  const SceneData* data_ = nullptr;
  const std::vector<GameObject*>* made_ = nullptr;
};

// Fills one component's fields from its data.
class FieldResolver final : public FieldBinder {
 public:
  // One resolver serves every component of a build, so that a scene load
  // makes no resolver per component.
  using HandlerMap = std::map<std::string, std::function<void()>, std::less<>>;

  FieldResolver(Scene& scene, const NameIndex& names, HandlerMap& handlers)
      : scene_(scene), names_(names), handlers_(handlers) {}

  void Describe(Component& owner, const ComponentData& data) {
    owner_ = &owner;
    data_ = &data;
    matched_.clear();
    owner.Describe(*this);
    CheckAllUsed();
  }

  void Object(std::string_view field, GameObject*& target) override {
    target = Lookup(field, ReferenceName(field));
  }

  void ObjectList(std::string_view field, std::vector<GameObject*>& targets) override {
    targets.clear();
    const json* value = Value(field);
    if (!value) return;
    if (!value->is_array()) Fail(field, "expected a list of object names");
    for (const auto& item : *value) {
      if (!item.is_string()) Fail(field, "expected a list of object names");
      targets.push_back(Lookup(field, item.get_ref<const std::string&>()));
    }
  }

  void Float(std::string_view field, float& value) override {
    if (const json* v = Value(field)) {
      if (!v->is_number()) Fail(field, "expected a number");
      value = v->get<float>();
    }
  }
  void Int(std::string_view field, std::int32_t& value) override {
    if (const json* v = Value(field)) {
      if (!v->is_number_integer()) Fail(field, "expected a whole number");
      const auto wide = v->get<std::int64_t>();
      if (wide < INT32_MIN || wide > INT32_MAX) Fail(field, "number out of range");
      value = static_cast<std::int32_t>(wide);
    }
  }
  void Bool(std::string_view field, bool& value) override {
    if (const json* v = Value(field)) {
      if (!v->is_boolean()) Fail(field, "expected true or false");
      value = v->get<bool>();
    }
  }
  void Text(std::string_view field, std::string& value) override {
    if (const json* v = Value(field)) {
      if (!v->is_string()) Fail(field, "expected a text");
      value = v->get_ref<const std::string&>();
    }
  }
  void TextList(std::string_view field, std::vector<std::string>& value) override {
    if (const json* v = Value(field)) {
      if (!v->is_array()) Fail(field, "expected a list of texts");
      value.clear();
      for (const auto& item : *v) {
        if (!item.is_string()) Fail(field, "expected a list of texts");
        value.push_back(item.get<std::string>());
      }
    }
  }
  void Colour(std::string_view field, Color& value) override {
    if (const json* v = Value(field)) {
      if (!v->is_string()) Fail(field, "expected a colour like #RRGGBB");
      if (!TryParseColor(v->get_ref<const std::string&>(), value))
        Fail(field, BadColour(v->get_ref<const std::string&>()));
    }
  }

  void Handler(std::string_view name, std::function<void()> handler) override {
    if (handlers_.contains(name))
      throw SceneError(Where() + ": the handler \"" + std::string(name) +
                       "\" is offered twice in this scene");
    Component* owner = owner_;
    handlers_.emplace(std::string(name), [owner, handler = std::move(handler)] {
      if (!owner->IsDestroyed()) handler();
    });
  }

  void HandlerRef(std::string_view field, std::function<void()>& target,
                  std::string& handlerName) override {
    Text(field, handlerName);
    if (!handlerName.empty())
      lateHandlers_.push_back({std::string(field), &target, handlerName, owner_, data_});
  }

  // Checks that the data names no field the component does not have, and
  // binds handler references once the whole scene has offered its handlers.
  void CheckAllUsed() const {
    if (matched_.size() == data_->fields.size()) return;
    for (auto it = data_->fields.begin(); it != data_->fields.end(); ++it)
      if (std::find(matched_.begin(), matched_.end(), &*it) == matched_.end())
        Fail(it.key(), "the component has no such field");
  }

  void BindHandlers() {
    for (const auto& late : lateHandlers_) {
      if (auto existing = scene_.FindHandler(late.handler)) {
        *late.target = std::move(existing);
        continue;
      }
      owner_ = late.owner;  // so that the message names the button's component
      data_ = late.data;
      Fail(late.field, "no component of this scene offers a handler \"" + late.handler + "\"");
    }
  }

 protected:
  void ComponentRef(std::string_view field, const std::type_info& type,
                    std::function<bool(GameObject&)> assign) override {
    GameObject* object = Lookup(field, ReferenceName(field));
    if (!assign(*object))
      Fail(field,
           "object \"" + object->Name() + "\" has no " + ReadableTypeName(type) + " component");
  }

 private:
  struct LateHandler {
    std::string field;
    std::function<void()>* target;
    std::string handler;
    Component* owner;
    const ComponentData* data;
  };

  const json* Value(std::string_view field) {
    auto it = data_->fields.find(field);
    if (it == data_->fields.end()) return nullptr;
    matched_.push_back(&*it);
    return &*it;
  }

  // Only for error messages: built when something is wrong, so that a
  // scene load pays nothing for it.
  std::string Where() const {
    return "scene \"" + scene_.Name() + "\": object \"" + PathOf(owner_->Object()) +
           "\", component \"" + data_->type + "\"";
  }

  // A view of the data's text, or the field's own name when the data leaves it out.
  std::string_view ReferenceName(std::string_view field) {
    const json* value = Value(field);
    if (!value) return field;
    if (!value->is_string()) Fail(field, "expected an object name");
    return value->get_ref<const std::string&>();
  }

  GameObject* Lookup(std::string_view field, std::string_view name) const {
    std::string problem;
    GameObject* object = names_.Find(name, problem);
    if (!object) Fail(field, problem);
    return object;
  }

  std::string Prefix(std::string_view field) const {
    return Where() + ", field \"" + std::string(field) + "\"";
  }
  [[noreturn]] void Fail(std::string_view field, const std::string& what) const {
    throw SceneError(Prefix(field) + ": " + what);
  }

  Scene& scene_;
  const NameIndex& names_;
  const ComponentData* data_ = nullptr;
  HandlerMap& handlers_;  // the scene's own table
  Component* owner_ = nullptr;
  std::vector<const json*> matched_;  // data values that a declared field has read
  std::vector<LateHandler> lateHandlers_;
};

void CollectShown(GameObject& object, std::vector<Component*>& out) {
  if (!object.IsShown()) return;
  for (const auto& component : object.Components()) out.push_back(component.get());
  for (const auto& child : object.Children()) CollectShown(*child, out);
}

}  // namespace

SceneBuilder::SceneBuilder(Scene& scene, Engine& engine, const ComponentRegistry& registry,
                           SpareObjects* spares)
    : scene_(scene), engine_(engine), registry_(registry), spares_(spares) {}

std::unique_ptr<Component> SceneBuilder::MakeComponent(const std::string& typeName) {
  const ComponentRegistry::Kind* kind = registry_.Find(typeName);
  if (!kind) return nullptr;
  if (spares_ && kind->remake)
    if (auto spent = spares_->TakeComponent(*kind->type)) return kind->Remake(std::move(spent));
  return kind->make();
}

GameObject& SceneBuilder::MakeObject(const ObjectData& data, GameObject* parent) {
  std::unique_ptr<GameObject> made = spares_ ? spares_->TakeObject() : nullptr;
  if (made)
    made->Reuse(data.name, scene_);
  else
    made = std::make_unique<GameObject>(data.name, scene_);
  GameObject& object = *made;
  made_.push_back(&object);
  object.children_.reserve(data.children.size());
  object.components_.reserve(data.components.size());
  // Attached before its children are made, so that errors can name its path.
  if (parent)
    parent->AddChild(std::move(made));
  else
    scene_.AdoptRoot(std::move(made));
  object.SetActiveQuietly(data.active);
  object.GetLayout() = data.layout;
  for (const auto& componentData : data.components) {
    std::unique_ptr<Component> component = MakeComponent(componentData.type);
    if (!component)
      throw SceneError("scene \"" + scene_.Name() + "\": object \"" + PathOf(object) +
                       "\": unknown component type \"" + componentData.type + "\"");
    component->Attach(object, engine_);
    pending_.push_back({&object.AddComponent(std::move(component)), &componentData});
  }
  for (const auto& childData : data.children) MakeObject(childData, &object);
  return object;
}

std::vector<GameObject*> SceneBuilder::Build(const std::vector<ObjectData>& objects,
                                             GameObject* parent) {
  pending_.clear();
  pending_.reserve(256);  // a whole scene's components, so the list grows once
  made_.clear();
  // The scene's own objects into an empty scene: the data's name table holds.
  wholeScene_ =
      !parent && scene_.data_ && &objects == &scene_.data_->objects && scene_.roots_.empty();
  if (wholeScene_) made_.reserve(scene_.data_->objectCount);
  std::vector<GameObject*> tops;
  tops.reserve(objects.size());
  for (const auto& data : objects) tops.push_back(&MakeObject(data, parent));
  BindFields(parent ? tops.front() : nullptr);
  return tops;
}

void SceneBuilder::BindFields(GameObject* top) {
  const NameIndex names = wholeScene_ ? NameIndex(*scene_.data_, made_) : NameIndex(scene_, top);
  FieldResolver resolver(scene_, names, scene_.handlers_);
  for (const Pending& pending : pending_) resolver.Describe(*pending.component, *pending.data);
  resolver.BindHandlers();
}

void SceneBuilder::Activate(const std::vector<GameObject*>& tops) {
  // Collect first: Awake may show or hide objects, which wakes them itself.
  std::vector<Component*> shown;
  for (GameObject* top : tops) CollectShown(*top, shown);
  for (Component* component : shown)
    if (component->Enabled() && component->Object().IsShown()) component->BecomeActive();
}

}  // namespace platform
