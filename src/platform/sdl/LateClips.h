#pragma once

#include <filesystem>
#include <functional>

namespace platform::sdl {

// Sound that comes after the game has started: a page fetches its music and
// effects once the first frame is drawn, so that the start does not wait for
// them. On a desktop every clip is there from the start.
//
// Whether the file at `path` is still on its way. If it is, it is fetched
// before any other, and `arrived` is called on the game's thread once it
// lies in place (the last call for a path replaces the one before); it
// answers whether the clip then started.
bool AwaitLateClip(const std::filesystem::path& path, std::function<bool()> arrived);

}  // namespace platform::sdl
