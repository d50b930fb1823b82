#pragma once

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/WindowGame.h"

namespace app {

// What the command line asks of one run of the game.
struct LaunchOptions {
  GameOptions game;
  WindowOptions window;
  std::string script;
  bool headless = false;
  bool assetsGiven = false;
  // The language a web page hands over (its browser's first), as a locale
  // name; empty: the environment's locale.
  std::string language;
};

// What to do with a command line: run, print the help or the version, or
// stop with a usage error (exit status 2).
struct LaunchParse {
  enum class Outcome { Run, Help, Version, UsageError };
  Outcome outcome = Outcome::Run;
  LaunchOptions options;
  std::string error;                  // for UsageError: what is wrong, naming the option
  std::vector<std::string> warnings;  // said on standard error; the run goes on
};

// Options take their value as "--opt value" or "--opt=value".
LaunchParse ParseLaunchOptions(const std::vector<std::string>& args);

// The help: every option and the exit statuses.
std::string LaunchHelp();
// The synopsis, shown after a usage error too.
std::string LaunchUsage();
// What --version prints: "solmea" and the version, on a line.
std::string LaunchVersion();

}  // namespace app
