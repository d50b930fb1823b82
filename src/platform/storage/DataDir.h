#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Where the game keeps its progress and preferences on this device. Follows the
// XDG base directory rules so that desktop builds behave like other programs:
// $XDG_DATA_HOME/solmea-rpg when that is set to an absolute path, otherwise
// $HOME/.local/share/solmea-rpg (the home from the user database if HOME is
// unusable). The two values are the environment's, as `main` read them;
// empty when unset.
std::filesystem::path DefaultDataDir(std::string_view xdgDataHome, std::string_view home);

// Creates `dir` and any missing parents with mode 0700: saves are nobody else's
// business. An existing folder is left as it is. Throws std::filesystem::filesystem_error
// when a folder cannot be made or something that is not a folder is in the way.
void EnsureDir(const std::filesystem::path& dir);

}  // namespace platform
