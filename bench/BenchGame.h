#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "platform/core/Log.h"

namespace bench {

// A fresh data folder under the system temp folder, removed with the object.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "solmea-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole game over the real assets, on a fresh data folder, with a fixed
// seed and only errors logged, so that the log costs nothing in a loop.
class BenchGame {
 public:
  explicit BenchGame(std::uint64_t seed) : app_(Options(folder_, seed)) {}

  app::GameApp& App() { return app_; }

 private:
  static app::GameOptions Options(const BenchFolder& folder, std::uint64_t seed) {
    platform::SetLogThreshold(platform::LogLevel::Error);
    app::GameOptions options;
    options.dataDir = folder.Path();
    options.seed = seed;
    return options;
  }

  BenchFolder folder_;  // made before the game and removed after it
  app::GameApp app_;
};

}  // namespace bench
