#pragma once

#include <filesystem>
#include <string>

namespace platform::sdl {

// A font file and the face inside it (collections hold several).
struct FontFace {
  std::filesystem::path file;
  int index = 0;
};

// Asks fontconfig for the installed font that best draws Japanese text in
// the given family ("sans-serif" by default). Throws std::runtime_error
// when the system has no font that covers Japanese.
FontFace FindJapaneseFont(const std::string& family = "sans-serif");

}  // namespace platform::sdl
