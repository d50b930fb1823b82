/*
 * Builds a key-to-text table from JSON and answers lookups from it. LoadFolder runs Load on each
 * file, and Load passes the file's bytes to FromJson, which parses and checks them. Bad input
 * throws at load time, while an unknown key in a later lookup is only logged.
 */
#include "platform/text/TextTable.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace platform {

TextTable TextTable::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read texts " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return FromJson(text.str(), file.string());
}

TextTable TextTable::LoadFolder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // A folder that cannot be opened gives the end iterator, so the loop runs zero times and the
  // failure surfaces here.
  if (error) throw std::runtime_error("cannot read the texts folder " + folder.string());
  // Directory order is unspecified; sorting makes the duplicate-key error name the later path
  // every time.
  std::sort(files.begin(), files.end());
  TextTable merged;
  for (const auto& file : files) {
    for (auto& [key, text] : Load(file).texts_) {
      if (!merged.texts_.emplace(key, std::move(text)).second)
        throw std::runtime_error(file.string() + ": the text \"" + key +
                                 "\" is also in another file");
    }
  }
  return merged;
}

TextTable TextTable::FromJson(std::string_view text, const std::string& sourceName) {
  // With exceptions off, a syntax error comes back as a discarded value and shares the message for
  // a root that is not an object.
  auto root = nlohmann::json::parse(text, nullptr, false, /*ignore_comments=*/true);
  if (root.is_discarded() || !root.is_object())
    throw std::runtime_error(sourceName + ": texts must be a JSON object of key -> text");
  TextTable table;
  for (const auto& [key, value] : root.items()) {
    if (!value.is_string())
      throw std::runtime_error(sourceName + ": \"" + key + "\" is not a text");
    table.texts_.emplace(key, value.get<std::string>());
  }
  return table;
}

const std::string& TextTable::Get(const std::string& key) const {
  if (auto it = texts_.find(key); it != texts_.end()) return it->second;
  if (auto it = missing_.find(key); it != missing_.end()) return it->second;
  LogError("missing text \"" + key + "\"");
  // Map nodes do not move, so the returned reference stays valid as more missing keys are added.
  return missing_.emplace(key, key).first->second;
}

std::vector<std::string> TextTable::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, text] : texts_) keys.push_back(key);
  return keys;
}

}  // namespace platform
