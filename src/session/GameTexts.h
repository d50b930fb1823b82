#pragma once

#include <filesystem>
#include <string>

#include "platform/text/TextTable.h"

namespace game {

// The game's texts in both languages: every file of assets/texts/ja/ and
// assets/texts/en/, the same keys in both.
struct GameTexts {
  platform::TextTable ja;
  platform::TextTable en;

  static GameTexts Load(const std::filesystem::path& textFolder) {
    return {platform::TextTable::LoadFolder(textFolder / "ja"),
            platform::TextTable::LoadFolder(textFolder / "en")};
  }
  // The text in English when `english`, else in Japanese.
  const std::string& Get(const std::string& key, bool english) const {
    return english ? en.Get(key) : ja.Get(key);
  }
};

}  // namespace game
