#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace platform {

// Texts of one language by key, read from a flat JSON object of key -> text.
// A key that is missing gives the key itself (and one log line), so a gap in
// a translation shows on screen instead of crashing.
class TextTable {
 public:
  TextTable() = default;
  // Throws std::runtime_error with the file's name when it cannot be used.
  static TextTable Load(const std::filesystem::path& file);
  static TextTable FromJson(std::string_view text, const std::string& sourceName);
  // Every *.json file of a folder, so that each part of the game keeps its
  // texts in a file of its own. A key found in two files is an error.
  static TextTable LoadFolder(const std::filesystem::path& folder);

  const std::string& Get(const std::string& key) const;
  bool Has(const std::string& key) const { return texts_.contains(key); }
  std::vector<std::string> Keys() const;

 private:
  std::map<std::string, std::string, std::less<>> texts_;
  mutable std::map<std::string, std::string, std::less<>> missing_;  // logged once each
};

}  // namespace platform
