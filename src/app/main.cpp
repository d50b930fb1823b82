// Starts ソルメアRPG in a window, or headless (--headless) at a prompt or from
// a script, or draws one screenshot without a display (--screenshot FILE).
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/AssetDir.h"
#include "app/GameApp.h"
#include "app/HeadlessDriver.h"
#include "app/LaunchOptions.h"
#include "app/WindowGame.h"
#include "platform/device/SystemLanguage.h"
#include "platform/scene/SceneData.h"
#include "platform/storage/DataDir.h"
#include "platform/text/NumberFormat.h"

namespace {

// An environment variable's value; empty when it is unset.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The outside world, read here once: the desktop's language and number
// format, where progress lives, where the desktop's programs are and the
// player's own soundfonts. Nothing below main looks at the environment.
void ReadEnvironment(app::GameOptions& options, app::WindowOptions& window, bool dataDirGiven) {
  const platform::LocaleVariables locale{.all = Env("LC_ALL"),
                                         .messages = Env("LC_MESSAGES"),
                                         .numeric = Env("LC_NUMERIC"),
                                         .lang = Env("LANG")};
  options.services.language = platform::MessagesLocale(locale);
  options.localeId = platform::NumberFormat::LocaleIdOf(platform::NumericLocale(locale));
  if (!dataDirGiven) options.dataDir = platform::DefaultDataDir(Env("XDG_DATA_HOME"), Env("HOME"));
  options.services.programSearchPath = Env("PATH");
  window.soundFonts = Env("SDL_SOUNDFONTS");
}

// A played window on a real desktop: a display and a session bus, which the
// desktop's opener and notifier need. Headless runs and screenshots record.
bool OnDesktop() {
  return (!Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty()) &&
         !Env("DBUS_SESSION_BUS_ADDRESS").empty();
}

#ifdef __GLIBC__
// The game allocates little on its other threads (pictures, saves), so one
// malloc arena serves them all: each thread's own would keep what is freed
// in it. Pictures and other large buffers always come from their own
// mappings, so that a picture dropped gives its pages back at once instead
// of leaving a hole in the heap (glibc would otherwise raise that threshold
// to the largest block freed). MALLOC_ARENA_MAX and MALLOC_MMAP_THRESHOLD_
// in the environment still have the last word.
void BoundMallocForPictures() {
  if (!std::getenv("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 1);
  if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}
#endif

int UsageError(const std::string& message) {
  std::cerr << "solmea: " << message << "\n" << app::LaunchUsage();
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  BoundMallocForPictures();
#endif
  const app::LaunchParse parse =
      app::ParseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc));
  switch (parse.outcome) {
    case app::LaunchParse::Outcome::Help: std::cout << app::LaunchHelp(); return 0;
    case app::LaunchParse::Outcome::Version: std::cout << app::LaunchVersion(); return 0;
    case app::LaunchParse::Outcome::UsageError: return UsageError(parse.error);
    case app::LaunchParse::Outcome::Run: break;
  }
  for (const std::string& warning : parse.warnings) std::cerr << "solmea: " << warning << "\n";
  app::GameOptions options = parse.options.game;
  app::WindowOptions window = parse.options.window;
  const std::string& script = parse.options.script;
  const bool headless = parse.options.headless;
  const bool assetsGiven = parse.options.assetsGiven;
  const std::string& language = parse.options.language;

  try {
    ReadEnvironment(options, window, !options.dataDir.empty());
    if (!language.empty()) {
      options.services.language = language;
      options.localeId = platform::NumberFormat::LocaleIdOf(language);
    }
    // Installed, the assets lie beside the executable; else in the build's source tree.
    if (!assetsGiven)
      options.assetDir =
          app::FindAssetDir(app::ThisExecutable(), Env("SOLMEA_INSTALLED_ASSETS_ONLY") == "1");
    if (!headless) {
      app::ChooseWindowServices(options.services, OnDesktop(), !window.screenshot.empty());
      window.script = script;
      return app::RunInWindow(options, window, std::cout, std::cerr);
    }
    app::GameApp game(options);
    app::HeadlessDriver driver(game, std::cout, std::cerr);
    // The first frame loads the start scene, as a phone's launch would.
    game.Tick(platform::FixedStepLoop::StepSeconds);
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
