#pragma once

#include <filesystem>
#include <string>

#include "platform/text/TextTable.h"

namespace game {

// The game's texts in both languages (assets/texts/ja.json and en.json).
struct GameTexts {
  platform::TextTable ja;
  platform::TextTable en;

  static GameTexts Load(const std::filesystem::path& textFolder) {
    return {platform::TextTable::Load(textFolder / "ja.json"),
            platform::TextTable::Load(textFolder / "en.json")};
  }
  // The text in English when `english`, else in Japanese.
  const std::string& Get(const std::string& key, bool english) const {
    return english ? en.Get(key) : ja.Get(key);
  }
};

}  // namespace game
