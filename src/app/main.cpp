// Starts ソルメアRPG. Until the window exists, every run is headless: it plays
// from a script or from commands typed at the prompt (see the README).
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "app/GameApp.h"
#include "app/HeadlessDriver.h"
#include "platform/cloud/RemoteCloudStore.h"
#include "platform/scene/SceneData.h"

namespace {

constexpr const char* Usage =
    "usage: solmea [--headless] [--seed N] [--data-dir DIR] [--script FILE] [--assets DIR]\n"
    "              [--ranking-server URL] [--ads-fail] [--review-fail] [--desktop]\n";

int UsageError(const std::string& message) {
  std::cerr << "solmea: " << message << "\n" << Usage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  app::GameOptions options;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--headless") continue;
    // The store services: loads that fail, and the desktop's own notifier and opener.
    if (arg == "--ads-fail" || arg == "--review-fail" || arg == "--desktop") {
      (arg == "--ads-fail"      ? options.services.adsFailLoads
       : arg == "--review-fail" ? options.services.reviewFails
                                : options.services.desktop) = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage;
      return 0;
    }
    const char* v = nullptr;
    if (arg == "--seed" || arg == "--data-dir" || arg == "--script" || arg == "--assets" ||
        arg == "--ranking-server") {
      v = value();
      if (!v) return UsageError(arg + " needs a value");
    }
    if (arg == "--seed") {
      const char* end = v + std::strlen(v);
      auto [ptr, ec] = std::from_chars(v, end, options.seed);
      if (ec != std::errc() || ptr != end) return UsageError("--seed takes a whole number");
    } else if (arg == "--data-dir") {
      options.dataDir = v;
    } else if (arg == "--script") {
      script = v;
    } else if (arg == "--assets") {
      options.assetDir = v;
    } else if (arg == "--ranking-server") {
      if (!platform::RemoteCloudStore::IsServerUrl(v))
        return UsageError("--ranking-server takes an address such as http://127.0.0.1:8480");
      options.rankingServer = v;
    } else {
      return UsageError("unknown option " + arg);
    }
  }

  try {
    app::GameApp game(options);
    app::HeadlessDriver driver(game, std::cout, std::cerr);
    // The first frame loads the start scene, as a phone's launch would.
    game.Frame(1.0f / 60.0f);
    if (!script.empty()) {
      std::ifstream in(script);
      if (!in) return UsageError("cannot read the script " + script);
      return driver.Run(in, false);
    }
    return driver.Run(std::cin, isatty(STDIN_FILENO) != 0);
  } catch (const platform::SceneError& error) {
    std::cerr << "solmea: broken scene data: " << error.what() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "solmea: cannot start: " << error.what() << "\n";
    return 1;
  }
}
