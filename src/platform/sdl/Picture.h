#pragma once

#include <filesystem>
#include <vector>

#include "platform/scene/Layout.h"

namespace platform::sdl {

// A picture in memory, row by row from the top left: what a screenshot
// holds, for checks that read it back.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;

  const Color& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Reads a PNG (or any picture SDL_image reads); throws SdlError on failure.
Picture ReadPicture(const std::filesystem::path& file);

}  // namespace platform::sdl
