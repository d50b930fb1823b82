#include "app/AssetDir.h"

#include <stdexcept>
#include <string>
#include <system_error>

namespace app {
namespace {

bool HoldsScenes(const std::filesystem::path& folder) {
  std::error_code ignored;
  return !folder.empty() && std::filesystem::is_directory(folder / "scenes", ignored);
}

}  // namespace

std::filesystem::path ThisExecutable() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

std::filesystem::path FindAssetDir(const std::filesystem::path& executable, bool installedOnly,
                                   const std::filesystem::path& buildTreeAssets) {
  std::filesystem::path installed;
  if (!executable.empty())
    installed =
        (executable.parent_path() / ".." / "share" / "solmea-rpg" / "assets").lexically_normal();
  if (HoldsScenes(installed)) return installed;
  const bool useBuildTree = !installedOnly;
  if (useBuildTree && HoldsScenes(buildTreeAssets)) return buildTreeAssets;

  std::string message = "no game assets found: ";
  message += installed.empty() ? std::string("the program's own path is unknown")
                               : installed.string() + " holds no scenes/";
  if (useBuildTree)
    message += ", nor does " + buildTreeAssets.string();
  else
    message += " (the build tree's assets are off: SOLMEA_INSTALLED_ASSETS_ONLY=1)";
  message += "; reinstall the game or give --assets DIR";
  throw std::runtime_error(message);
}

}  // namespace app
