#pragma once

#include <filesystem>

namespace app {

// Where the game's assets are. An installed game keeps them beside its
// executable, in <prefix>/share/solmea-rpg/assets for <prefix>/bin/solmea;
// a game run from its build tree uses the folder the build names.
// `installedOnly` (SOLMEA_INSTALLED_ASSETS_ONLY=1, read by `main`) turns the
// build tree's folder off, so an installed copy can be checked to stand on
// its own.

// The running program's own file, from /proc/self/exe; empty if unknown.
std::filesystem::path ThisExecutable();

// The installed assets of `executable` when they hold scenes/, else the
// build tree's `buildTreeAssets` when that does; otherwise throws
// std::runtime_error naming the folders looked at.
std::filesystem::path FindAssetDir(const std::filesystem::path& executable, bool installedOnly,
                                   const std::filesystem::path& buildTreeAssets = SOLMEA_ASSET_DIR);

}  // namespace app
