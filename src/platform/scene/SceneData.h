#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Layout.h"

namespace platform {

// A scene file that cannot be used: its message names the scene, the object
// and the field at fault.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The parsed form of a scene file (assets/scenes/NAME.json, described in
// docs/scene-format.md). Parsing checks the shape; names are checked when the
// scene is built.
struct ComponentData {
  std::string type;
  nlohmann::json fields = nlohmann::json::object();
};

struct ObjectData {
  std::string name;
  bool active = true;
  Layout layout;
  std::vector<ComponentData> components;
  std::vector<ObjectData> children;
};

// Where the objects of a name lie among a scene's objects in the order a
// build makes them (depth first): the first one and how many share it.
struct NameUse {
  std::size_t first = 0;
  int count = 0;
};

// Hashes texts and views of texts alike, so a table keyed by names can be
// asked with a view.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

struct SceneData {
  std::string name;
  std::vector<ObjectData> objects;
  std::map<std::string, ObjectData, std::less<>> templates;
  // Every name among `objects`, made once when the file is read, so that a
  // load of the whole scene resolves its references without indexing the
  // objects it has just made.
  std::unordered_map<std::string, NameUse, NameHash, std::equal_to<>> names;
  std::size_t objectCount = 0;
};

SceneData ParseSceneData(std::string_view text, const std::string& sceneName);

// Reads scene files from one folder, once each. Scene names are plain
// identifiers, so a name can never reach outside the folder.
class SceneLibrary {
 public:
  explicit SceneLibrary(std::filesystem::path folder);

  const SceneData& Get(const std::string& sceneName);
  // The scene's data if it has been read, without reading it.
  const SceneData* IfRead(std::string_view sceneName) const;
  bool Exists(const std::string& sceneName) const;
  std::vector<std::string> SceneNames() const;

  // For tests and tools: a scene given as text instead of a file.
  void Add(const std::string& sceneName, std::string_view text);

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::unique_ptr<SceneData>, std::less<>> cache_;
};

bool IsValidSceneName(std::string_view name);

// "#RRGGBB" or "#RRGGBBAA"; `where` prefixes the error message.
Color ParseColor(const std::string& text, const std::string& where);
// The same without an error, for loads that name the place only on failure.
bool TryParseColor(std::string_view text, Color& color);
// What is wrong with a text that is not a colour.
std::string BadColour(std::string_view text);

}  // namespace platform
