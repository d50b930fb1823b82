/*
 * Loads an image file with SDL_image and converts it to one known pixel format before copying it
 * into a Picture, so the file's own format does not matter to the caller.
 */
#include "platform/sdl/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/sdl/SdlError.h"

namespace platform::sdl {

Picture ReadPicture(const std::filesystem::path& file) {
  using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
  Surface loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
  if (!loaded) throw SdlError("cannot read " + file.string());
  Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
  if (!rgba) throw SdlError("cannot convert " + file.string());
  Picture picture{rgba->w, rgba->h, {}};
  picture.pixels.reserve(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
  for (int y = 0; y < rgba->h; ++y) {
    // Rows start pitch bytes apart, which may be more than 4 * w; RGBA32 keeps the bytes in the
    // order R, G, B, A on any machine.
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      picture.pixels.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
  }
  return picture;
}

}  // namespace platform::sdl
