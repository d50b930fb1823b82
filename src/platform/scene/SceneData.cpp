#include "platform/scene/SceneData.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& scene, const std::string& where,
                       const std::string& what) {
  throw SceneError("scene \"" + scene + "\": " + where + ": " + what);
}

std::array<float, 2> ReadPair(const json& value, const std::string& scene,
                              const std::string& where) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number())
    Fail(scene, where, "expected a pair of numbers");
  return {value[0].get<float>(), value[1].get<float>()};
}

Layout ReadLayout(const json& object, const std::string& scene, const std::string& where) {
  Layout layout;
  if (auto rect = object.find("rect"); rect != object.end()) {
    if (!rect->is_object()) Fail(scene, where, "\"rect\" must be an object");
    for (const auto& [key, value] : rect->items()) {
      const std::string at = where + " rect." + key;
      if (key == "anchorMin")
        layout.anchorMin = ReadPair(value, scene, at);
      else if (key == "anchorMax")
        layout.anchorMax = ReadPair(value, scene, at);
      else if (key == "pivot")
        layout.pivot = ReadPair(value, scene, at);
      else if (key == "pos")
        layout.position = ReadPair(value, scene, at);
      else if (key == "size")
        layout.size = ReadPair(value, scene, at);
      else
        Fail(scene, at, "unknown rect key");
    }
  }
  // "box": [x, y, width, height] from the parent's top left corner, y downwards:
  // the short form for fixed-size objects.
  if (auto box = object.find("box"); box != object.end()) {
    if (object.contains("rect")) Fail(scene, where, "give either \"box\" or \"rect\", not both");
    if (!box->is_array() || box->size() != 4 ||
        !std::all_of(box->begin(), box->end(), [](const json& v) { return v.is_number(); }))
      Fail(scene, where, "\"box\" must be [x, y, width, height]");
    layout.anchorMin = layout.anchorMax = layout.pivot = {0.0f, 1.0f};
    layout.position = {(*box)[0].get<float>(), -(*box)[1].get<float>()};
    layout.size = {(*box)[2].get<float>(), (*box)[3].get<float>()};
  }
  if (auto color = object.find("color"); color != object.end()) {
    if (!color->is_string()) Fail(scene, where, "\"color\" must be a text like #RRGGBB");
    layout.color = ParseColor(color->get<std::string>(), scene + ": " + where);
    layout.fill = true;
  }
  if (auto image = object.find("image"); image != object.end()) {
    if (!image->is_string()) Fail(scene, where, "\"image\" must be a text");
    layout.image = image->get<std::string>();
    if (layout.image.find("..") != std::string::npos || layout.image.starts_with('/'))
      Fail(scene, where, "image paths stay inside the assets folder");
  }
  return layout;
}

ObjectData ReadObject(const json& object, const std::string& scene, const std::string& parentPath);

// Shorthand keys for the engine's own component kinds.
constexpr std::pair<const char*, const char*> BuiltInKinds[] = {
    {"label", "Label"}, {"button", "Button"}, {"input", "TextInput"}};

ObjectData ReadObject(const json& object, const std::string& scene, const std::string& parentPath) {
  if (!object.is_object()) Fail(scene, parentPath, "an object entry must be a JSON object");
  auto name = object.find("name");
  if (name == object.end() || !name->is_string() || name->get<std::string>().empty())
    Fail(scene, parentPath, "an object has no \"name\"");
  ObjectData data;
  data.name = name->get<std::string>();
  const std::string where =
      "object \"" + (parentPath.empty() ? "" : parentPath + "/") + data.name + "\"";

  for (const auto& [key, value] : object.items()) {
    if (key == "name" || key == "rect" || key == "box" || key == "color" || key == "image")
      continue;
    if (key == "active") {
      if (!value.is_boolean()) Fail(scene, where, "\"active\" must be true or false");
      data.active = value.get<bool>();
    } else if (key == "children") {
      if (!value.is_array()) Fail(scene, where, "\"children\" must be a list");
      for (const auto& child : value)
        data.children.push_back(ReadObject(
            child, scene, parentPath.empty() ? data.name : parentPath + "/" + data.name));
    } else if (key == "components") {
      if (!value.is_array()) Fail(scene, where, "\"components\" must be a list");
      for (const auto& entry : value) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
          Fail(scene, where, "a component needs a \"type\"");
        ComponentData component{entry["type"].get<std::string>()};
        for (const auto& [ckey, cvalue] : entry.items()) {
          if (ckey == "type") continue;
          if (ckey != "fields" || !cvalue.is_object())
            Fail(scene, where,
                 "component \"" + component.type +
                     "\": only \"fields\" (an object) may follow \"type\"");
          component.fields = cvalue;
        }
        data.components.push_back(std::move(component));
      }
    } else {
      bool builtIn = false;
      for (const auto& [shorthand, type] : BuiltInKinds) {
        if (key != shorthand) continue;
        if (!value.is_object()) Fail(scene, where, "\"" + key + "\" must be an object");
        data.components.push_back({type, value});
        builtIn = true;
      }
      if (!builtIn) Fail(scene, where, "unknown key \"" + key + "\"");
    }
  }
  data.layout = ReadLayout(object, scene, where);
  return data;
}

}  // namespace

bool TryParseColor(std::string_view text, Color& color) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  bool good = true;
  auto hex = [&](std::size_t at) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
      const char c = text[i];
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= unsigned(c - '0');
      else if (c >= 'a' && c <= 'f')
        value |= unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        value |= unsigned(c - 'A' + 10);
      else
        good = false;
    }
    return static_cast<std::uint8_t>(value);
  };
  const Color parsed{hex(1), hex(3), hex(5), text.size() == 9 ? hex(7) : std::uint8_t{255}};
  if (good) color = parsed;
  return good;
}

Color ParseColor(const std::string& text, const std::string& where) {
  Color color;
  if (!TryParseColor(text, color)) throw SceneError(where + ": " + BadColour(text));
  return color;
}

std::string BadColour(std::string_view text) {
  return "a colour is #RRGGBB or #RRGGBBAA, not \"" + std::string(text) + "\"";
}

namespace {

void CountNames(const ObjectData& object, SceneData& scene) {
  NameUse& use = scene.names[object.name];
  if (use.count++ == 0) use.first = scene.objectCount;
  ++scene.objectCount;
  for (const ObjectData& child : object.children) CountNames(child, scene);
}

}  // namespace

SceneData ParseSceneData(std::string_view text, const std::string& sceneName) {
  json root = json::parse(text, nullptr, false, /*ignore_comments=*/true);
  if (root.is_discarded()) Fail(sceneName, "file", "not valid JSON");
  if (!root.is_object()) Fail(sceneName, "file", "the top level must be a JSON object");

  SceneData scene;
  scene.name = sceneName;
  for (const auto& [key, value] : root.items()) {
    if (key == "scene") {
      if (!value.is_string() || value.get<std::string>() != sceneName)
        Fail(sceneName, "file", "\"scene\" must repeat the scene's name");
    } else if (key == "objects") {
      if (!value.is_array()) Fail(sceneName, "file", "\"objects\" must be a list");
      for (const auto& object : value) scene.objects.push_back(ReadObject(object, sceneName, ""));
    } else if (key == "templates") {
      if (!value.is_array()) Fail(sceneName, "file", "\"templates\" must be a list");
      for (const auto& object : value) {
        ObjectData data = ReadObject(object, sceneName, "templates");
        const std::string name = data.name;
        if (!scene.templates.emplace(name, std::move(data)).second)
          Fail(sceneName, "templates", "two templates are named \"" + name + "\"");
      }
    } else if (key != "about") {
      Fail(sceneName, "file", "unknown key \"" + key + "\"");
    }
  }
  for (const ObjectData& object : scene.objects) CountNames(object, scene);
  return scene;
}

bool IsValidSceneName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

SceneLibrary::SceneLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool SceneLibrary::Exists(const std::string& sceneName) const {
  if (cache_.contains(sceneName)) return true;
  return IsValidSceneName(sceneName) && std::filesystem::exists(folder_ / (sceneName + ".json"));
}

std::vector<std::string> SceneLibrary::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, data] : cache_) names.push_back(name);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    if (entry.path().extension() != ".json") continue;
    std::string name = entry.path().stem().string();
    if (IsValidSceneName(name) && !cache_.contains(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

const SceneData& SceneLibrary::Get(const std::string& sceneName) {
  if (auto it = cache_.find(sceneName); it != cache_.end()) return *it->second;
  if (!IsValidSceneName(sceneName)) throw SceneError("no scene may be named \"" + sceneName + "\"");
  const auto path = folder_ / (sceneName + ".json");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SceneError("scene \"" + sceneName + "\": cannot read " + path.string());
  std::stringstream text;
  text << file.rdbuf();
  auto data = std::make_unique<SceneData>(ParseSceneData(text.str(), sceneName));
  return *cache_.emplace(sceneName, std::move(data)).first->second;
}

const SceneData* SceneLibrary::IfRead(std::string_view sceneName) const {
  auto it = cache_.find(sceneName);
  return it == cache_.end() ? nullptr : it->second.get();
}

void SceneLibrary::Add(const std::string& sceneName, std::string_view text) {
  cache_[sceneName] = std::make_unique<SceneData>(ParseSceneData(text, sceneName));
}

}  // namespace platform
