// Where the game takes its assets from: beside an installed executable, else
// the build tree's folder, else a clear error.
#include "app/AssetDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(AssetDir, InstalledAssetsFirstThenTheBuildTreesThenAnError) {
  testsupport::TempDir root;
  const fs::path prefix = root.Path() / "prefix";
  const fs::path executable = prefix / "bin" / "solmea";
  const fs::path installed = prefix / "share" / "solmea-rpg" / "assets";
  const fs::path buildTree = root.Path() / "source" / "assets";
  fs::create_directories(executable.parent_path());
  fs::create_directories(installed);
  fs::create_directories(buildTree / "scenes");

  // An empty expected folder means an error.
  struct Case {
    bool installedScenes;
    bool installedOnly;
    fs::path expected;
  };
  for (const Case& c : {Case{true, false, installed}, Case{true, true, installed},
                        Case{false, false, buildTree}, Case{false, true, {}}}) {
    fs::remove_all(installed / "scenes");
    if (c.installedScenes) fs::create_directories(installed / "scenes");
    const std::string label = std::string("installed scenes: ") +
                              (c.installedScenes ? "yes" : "no") +
                              (c.installedOnly ? ", installed only" : "");
    if (!c.expected.empty()) {
      EXPECT_EQ(app::FindAssetDir(executable, c.installedOnly, buildTree), c.expected) << label;
      continue;
    }
    try {
      app::FindAssetDir(executable, c.installedOnly, buildTree);
      ADD_FAILURE() << "no error: " << label;
    } catch (const std::runtime_error& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find(installed.string()), std::string::npos) << what;
      EXPECT_NE(what.find("SOLMEA_INSTALLED_ASSETS_ONLY"), std::string::npos) << what;
    }
  }
}

TEST(AssetDir, AnErrorNamesEveryFolderLookedAt) {
  testsupport::TempDir root;
  const fs::path buildTree = root.Path() / "no-assets";
  for (const fs::path& executable : {root.Path() / "bin" / "solmea", fs::path()}) {
    try {
      app::FindAssetDir(executable, false, buildTree);
      ADD_FAILURE() << "no error for " << executable;
    } catch (const std::runtime_error& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find(buildTree.string()), std::string::npos) << what;
      EXPECT_NE(what.find("--assets"), std::string::npos) << what;
      if (!executable.empty()) {
        EXPECT_NE(what.find((root.Path() / "share" / "solmea-rpg" / "assets").string()),
                  std::string::npos)
            << what;
      }
    }
  }
}

TEST(AssetDir, ThisExecutableIsTheTestProgram) {
  EXPECT_EQ(app::ThisExecutable().filename(), "solmea_tests");
}

}  // namespace
