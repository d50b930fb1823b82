#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SpareObjects.h"

namespace platform {
namespace {

void Visit(GameObject& object, const std::function<void(GameObject&)>& visit) {
  if (object.IsDestroyed()) return;
  visit(object);
  for (const auto& child : object.Children()) Visit(*child, visit);
}

}  // namespace

Scene::Scene(std::string name, const SceneData* data, Engine& engine,
             const ComponentRegistry& registry)
    : name_(std::move(name)), data_(data), engine_(engine), registry_(registry) {
  Changes().Touch();
}

Scene::~Scene() {
  DestroyAll();
  Changes().Touch();
}

ChangeTracker& Scene::Changes() const { return engine_.Changes(); }

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& root : roots_)
    if (GameObject* found = root->FindInSubtree(name)) return found;
  return nullptr;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  for (const auto& root : roots_) Visit(*root, visit);
}

GameObject& Scene::Instantiate(const std::string& templateName, GameObject* parent) {
  if (!data_) throw SceneError("scene \"" + name_ + "\" has no templates");
  auto it = data_->templates.find(templateName);
  if (it == data_->templates.end())
    throw SceneError("scene \"" + name_ + "\": no template is named \"" + templateName + "\"");
  SceneBuilder builder(*this, engine_, registry_);
  std::vector<GameObject*> tops = builder.Build({it->second}, parent);
  SceneBuilder::Activate(tops);
  return *tops.front();
}

std::function<void()> Scene::FindHandler(std::string_view name) const {
  auto it = handlers_.find(name);
  return it == handlers_.end() ? std::function<void()>{} : it->second;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root) {
  Changes().Touch();
  root->MoveToScene(*this);
  roots_.push_back(std::move(root));
}

std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject& root) {
  auto it =
      std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  Changes().Touch();
  return owned;
}

void Scene::DestroyAll(SpareObjects* spares) {
  for (const auto& root : roots_) root->MarkDestroyed();
  if (spares) spares->Take(roots_);
  roots_.clear();
  handlers_.clear();
}

void Scene::RemoveDestroyed() {
  std::erase_if(roots_, [](const auto& root) { return root->IsDestroyed(); });
  for (const auto& root : roots_) root->RemoveDestroyedChildren();
}

}  // namespace platform
