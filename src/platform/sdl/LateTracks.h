#pragma once

#include <filesystem>
#include <functional>

namespace platform::sdl {

// Music whose rendering comes after the game has started: a page fetches
// its tracks once the first frame is drawn, so that the start does not wait
// for them. On a desktop every track is there from the start.
//
// Whether the rendering at `path` is still on its way. If it is, it is
// fetched before any other, and `arrived` is called on the game's thread
// once it lies in place (the last call for a path replaces the one before);
// it answers whether the track then started.
bool AwaitLateTrack(const std::filesystem::path& path, std::function<bool()> arrived);

}  // namespace platform::sdl
