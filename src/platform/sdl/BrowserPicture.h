#pragma once

#include <filesystem>
#include <functional>

#include "platform/sdl/PictureRaster.h"

namespace platform::sdl {

// A picture made by the page's browser (web/platform/BrowserPicture.cpp and
// web/page-pictures.js) instead of the game's own rasteriser on the page's
// one thread: the browser decodes and draws the file at the size asked for
// with its own renderer, in tasks of its own between the frames, and `done`
// runs in a later task with the raster (or why there is none). False where
// no browser does it (the headless driver and the tests under node): the
// caller then makes the picture itself.
using PictureMade = std::function<void(PictureRaster)>;
bool MakePictureInBrowser(const std::filesystem::path& file, int width, int height,
                          PictureMade done);

}  // namespace platform::sdl
