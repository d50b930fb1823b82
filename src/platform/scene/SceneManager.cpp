#include "platform/scene/SceneManager.h"

#include <algorithm>

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SpareObjects.h"

namespace platform {
namespace {

constexpr const char* KeptSceneName = "DontDestroyOnLoad";

void Collect(GameObject& object, std::vector<Component*>& out) {
  if (object.IsDestroyed()) return;
  for (const auto& component : object.Components()) out.push_back(component.get());
  for (const auto& child : object.Children()) Collect(*child, out);
}

}  // namespace

SceneManager::SceneManager(SceneLibrary& library, const ComponentRegistry& registry, Engine& engine)
    : library_(library),
      registry_(registry),
      engine_(engine),
      kept_(std::make_unique<Scene>(KeptSceneName, nullptr, engine, registry)) {}

SceneManager::~SceneManager() {
  // Scenes go in reverse load order, kept objects last, as on quitting.
  while (!scenes_.empty()) scenes_.pop_back();
  kept_.reset();
}

void SceneManager::LoadScene(const std::string& name, LoadMode mode) {
  if (!library_.Exists(name)) {
    LogError("no scene \"" + name + "\" to load");
    return;
  }
  if (mode == LoadMode::Single) pending_.clear();
  pending_.push_back({Request::Kind::Load, name, mode});
}

void SceneManager::UnloadScene(const std::string& name) {
  pending_.push_back({Request::Kind::Unload, name, LoadMode::Single});
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> scenes;
  for (const auto& scene : scenes_) scenes.push_back(scene.get());
  return scenes;
}

std::vector<Scene*> SceneManager::DrawOrder() const {
  std::vector<Scene*> scenes{kept_.get()};
  for (const auto& scene : scenes_) scenes.push_back(scene.get());
  return scenes;
}

Scene* SceneManager::GetScene(std::string_view name) const {
  for (const auto& scene : scenes_)
    if (scene->Name() == name) return scene.get();
  return nullptr;
}

GameObject* SceneManager::Find(std::string_view name) const {
  for (const auto& scene : scenes_)
    if (GameObject* found = scene->Find(name)) return found;
  return kept_->Find(name);
}

void SceneManager::KeepAcrossLoads(GameObject& root) {
  if (root.Parent()) {
    LogWarning("only a top object can be kept across scene loads: " + root.Name());
    return;
  }
  Scene& from = root.OwnerScene();
  if (&from == kept_.get()) return;
  if (auto owned = from.ReleaseRoot(root)) kept_->AdoptRoot(std::move(owned));
}

void SceneManager::Destroy(GameObject& object) {
  if (object.IsDestroyed()) return;
  object.MarkDestroyed();
}

std::function<void()> SceneManager::FindHandler(std::string_view name) const {
  for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it)
    if (auto handler = (*it)->FindHandler(name)) return handler;
  return kept_->FindHandler(name);
}

void SceneManager::Validate(const std::string& name) {
  const SceneData& data = library_.Get(name);
  Scene scene(name, &data, engine_, registry_);
  SceneBuilder(scene, engine_, registry_).Build(data.objects, nullptr);
}

void SceneManager::Unload(const std::string& name) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(),
                         [&](const auto& scene) { return scene->Name() == name; });
  if (it == scenes_.end()) {
    LogWarning("scene \"" + name + "\" is not loaded, so it cannot be unloaded");
    return;
  }
  std::unique_ptr<Scene> leaving = std::move(*it);
  scenes_.erase(it);
  leaving.reset();
}

void SceneManager::ApplyPendingRequests() {
  std::vector<Request> requests = std::move(pending_);
  pending_.clear();
  for (const Request& request : requests) {
    if (request.kind == Request::Kind::Unload) {
      Unload(request.scene);
      continue;
    }
    // A scene unloaded only to be loaded again from the same data (a tap
    // that reloads the battle) leaves its objects for the new one.
    SpareObjects spares(registry_);
    if (request.mode == LoadMode::Single) {
      const SceneData* reloaded = library_.IfRead(request.scene);
      while (!scenes_.empty()) {
        if (reloaded && scenes_.back()->data_ == reloaded) scenes_.back()->DestroyAll(&spares);
        scenes_.pop_back();
      }
    }
    try {
      // The scene joins the list before its components wake, so that Awake
      // and OnEnable can already find it.
      const SceneData& data = library_.Get(request.scene);
      if (prepared_.insert(&data).second) PrepareClips(data.objects);
      scenes_.push_back(std::make_unique<Scene>(request.scene, &data, engine_, registry_));
      ++loads_;
      Scene& scene = *scenes_.back();
      SceneBuilder builder(scene, engine_, registry_, &spares);
      SceneBuilder::Activate(builder.Build(data.objects, nullptr));
    } catch (const SceneError& error) {
      // Scenes are checked at launch, so this means a broken file on disk.
      LogError(error.what());
      if (!scenes_.empty() && scenes_.back()->Name() == request.scene) scenes_.pop_back();
    }
  }
}

void SceneManager::PrepareClips(const std::vector<ObjectData>& objects) {
  for (const ObjectData& object : objects) {
    for (const ComponentData& component : object.components) {
      if (component.type != "AudioSource" || !component.fields.contains("clip") ||
          !component.fields["clip"].is_string())
        continue;
      engine_.WhenResting([&engine = engine_, clip = component.fields["clip"].get<std::string>()] {
        engine.Audio().Prepare(clip);
      });
    }
    PrepareClips(object.children);
  }
}

void SceneManager::CollectComponents(std::vector<Component*>& out) const {
  out.clear();
  for (const auto& root : kept_->Roots()) Collect(*root, out);
  for (const auto& scene : scenes_)
    for (const auto& root : scene->Roots()) Collect(*root, out);
}

bool SceneManager::StartWaiting(const std::vector<Component*>& components) {
  bool started = false;
  for (Component* component : components) {
    if (component->IsActiveAndEnabled() && !component->started_) {
      component->started_ = true;
      component->Start();
      started = true;
    }
  }
  return started;
}

StepDue SceneManager::NextStepDue() const {
  if (!pending_.empty()) return DueNow;
  std::vector<Component*> components;
  CollectComponents(components);
  StepDue due = DueOnEvent;
  for (const Component* component : components) {
    if (component->IsActiveAndEnabled()) {
      if (!component->started_) return DueNow;
      due = std::min(due, component->NextUpdateDue());
    }
    if (!component->IsDestroyed() && component->Object().IsShown() && component->HasRoutines())
      due = std::min(due, component->NextRoutineDue());
  }
  return due;
}

void SceneManager::Rested(float seconds) {
  std::vector<Component*> components;
  CollectComponents(components);
  for (Component* component : components) {
    if (component->started_ && component->IsActiveAndEnabled()) component->Rested(seconds);
    if (!component->IsDestroyed() && component->Object().IsShown())
      component->RestRoutines(seconds);
  }
}

void SceneManager::Tick(float deltaTime) {
  ApplyPendingRequests();

  CollectComponents(frameComponents_);
  StartWaiting(frameComponents_);
  // Objects made during this frame's updates wait for the next one to
  // update, as in common engines.
  const std::vector<Component*>& components = frameComponents_;
  for (Component* component : components)
    if (component->started_ && component->IsActiveAndEnabled()) component->Update(deltaTime);
  for (Component* component : components)
    if (!component->IsDestroyed() && component->Object().IsShown() && component->HasRoutines())
      component->StepRoutines(deltaTime);

  // Nothing is drawn before it is ready: whatever this frame's updates,
  // routines or handlers showed, enabled or made has had its Start before
  // the frame is prepared for drawing (a panel switched on shows its
  // starting look, never its scene data's for one frame).
  CollectComponents(frameComponents_);
  while (StartWaiting(frameComponents_)) CollectComponents(frameComponents_);
  for (Component* component : frameComponents_)
    if (component->IsActiveAndEnabled()) component->PrepareDraw();

  kept_->RemoveDestroyed();
  for (const auto& scene : scenes_) scene->RemoveDestroyed();
}

}  // namespace platform
