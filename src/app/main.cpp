// Starts ソルメアRPG in a window, or headless (--headless) at a prompt or from
// a script, or draws one screenshot without a display (--screenshot FILE).
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app/AssetDir.h"
#include "app/GameApp.h"
#include "app/HeadlessDriver.h"
#include "app/WindowGame.h"
#include "platform/cloud/RemoteCloudStore.h"
#include "platform/device/SystemLanguage.h"
#include "platform/scene/SceneData.h"
#include "platform/storage/DataDir.h"
#include "platform/text/NumberFormat.h"

namespace {

constexpr const char* Usage =
    "usage: solmea [--headless | --screenshot FILE.png] [--seed N] [--data-dir DIR]\n"
    "              [--script FILE] [--assets DIR] [--window-size WxH] [--preload]\n"
    "              [--ranking-server URL] [--ads-fail] [--review-fail] [--desktop]\n"
    "              [--page-ranking URL] [--language TAG]\n";

// "540x960": a window size of at least 90 x 160.
bool ParseSize(const char* text, int& width, int& height) {
  const char* end = text + std::strlen(text);
  auto [x, ec] = std::from_chars(text, end, width);
  if (ec != std::errc() || x == end || *x != 'x') return false;
  auto [ptr, ec2] = std::from_chars(x + 1, end, height);
  return ec2 == std::errc() && ptr == end && width >= 90 && height >= 160 && width <= 16384 &&
         height <= 16384;
}

// A language tag as a page names it ("ja-JP", "en"), as the locale name the
// game reads ("ja_JP"); empty when it is not made of letters, digits and
// dashes or underscores.
std::string LocaleOfTag(std::string_view tag) {
  if (tag.empty() || tag.size() > 35) return "";
  std::string locale;
  for (const char c : tag) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '-' && c != '_') return "";
    locale += c == '-' ? '_' : c;
  }
  return locale;
}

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
  std::cerr << "solmea: " << message << "\n" << Usage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  BoundMallocForPictures();
#endif
  app::GameOptions options;
  std::string script;
  bool headless = false;
  bool assetsGiven = false;
  // The language a web page hands over (its browser's first); empty: the
  // environment's locale.
  std::string language;
  app::WindowOptions window;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--headless") {
      headless = true;
      continue;
    }
    if (arg == "--preload") {
      window.preloadPictures = true;
      continue;
    }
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
        arg == "--ranking-server" || arg == "--page-ranking" || arg == "--screenshot" ||
        arg == "--window-size" || arg == "--language") {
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
    } else if (arg == "--screenshot") {
      window.screenshot = v;
    } else if (arg == "--window-size") {
      if (!ParseSize(v, window.width, window.height))
        return UsageError("--window-size takes WIDTHxHEIGHT, such as 540x960");
    } else if (arg == "--assets") {
      options.assetDir = v;
      assetsGiven = true;
    } else if (arg == "--ranking-server") {
      if (!platform::RemoteCloudStore::IsServerUrl(v))
        return UsageError("--ranking-server takes an address such as http://127.0.0.1:8480");
      options.rankingServer = v;
    } else if (arg == "--language") {
      language = LocaleOfTag(v);
      if (language.empty()) return UsageError("--language takes a language tag such as ja-JP");
    } else if (arg == "--page-ranking") {
      // The server a web page's address names (?ranking=URL, or the page's
      // own origin): anyone can write that address, so one that is not a
      // plain http(s) server address leaves the page on the store on the
      // device instead of ending the game.
      if (platform::RemoteCloudStore::IsServerUrl(v))
        options.rankingServer = v;
      else
        std::cerr << "solmea: the page names no ranking server this game can use; the ranking "
                     "stays on this device\n";
    } else {
      return UsageError("unknown option " + arg);
    }
  }

  if (headless && !window.screenshot.empty())
    return UsageError("--screenshot draws with the window's renderer; leave out --headless");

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
