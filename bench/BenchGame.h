#pragma once

#include <cstdint>

#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace bench {

// A fresh data folder for one benchmark, removed with it.
struct BenchFolder : testsupport::TempDir {
  BenchFolder() : TempDir("solmea-bench") {}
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
