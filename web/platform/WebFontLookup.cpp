#include <filesystem>
#include <stdexcept>

#include "platform/sdl/FontLookup.h"

namespace platform::sdl {

// A page has no installed fonts to ask for: it carries its Japanese font in
// its own packed files, at one fixed place.
FontFace FindJapaneseFont(const std::string&) {
  const std::filesystem::path file = "/fonts/japanese.otf";
  if (!std::filesystem::exists(file))
    throw std::runtime_error("the page's Japanese font " + file.string() + " is missing");
  return FontFace{file, 0};
}

}  // namespace platform::sdl
