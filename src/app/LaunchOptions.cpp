/*
 * Turns the argument list into a LaunchParse in one pass from left to right. Each argument is
 * split at its first '=' and looked up among the flags, then in a table of readers that write
 * straight into the result and return an error text or an empty string. The first error, or a help
 * or version request, ends the pass, and whatever follows goes unread. A check that spans two
 * options waits until the loop is done. Nothing here prints: the usage, help and version texts are
 * returned as strings.
 */
#include "app/LaunchOptions.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "platform/cloud/RemoteCloudStore.h"

namespace app {
namespace {

// "540x960": a window size of at least 90 x 160.
bool ParseSize(std::string_view text, int& width, int& height) {
  const char* end = text.data() + text.size();
  auto [x, ec] = std::from_chars(text.data(), end, width);
  // The end test must come before *x: "540" leaves x at the end, where there is no character to
  // read.
  if (ec != std::errc() || x == end || *x != 'x') return false;
  // Reading resumes one past the 'x'; "540x" leaves an empty range, which from_chars reports as an
  // error.
  auto [ptr, ec2] = std::from_chars(x + 1, end, height);
  // ptr == end turns away trailing text such as "540x960px". The lower bounds also refuse zero and
  // negative numbers, which from_chars reads without complaint. Width and height may already be
  // overwritten when this returns false.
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
    // One bad character refuses the whole tag, so "ja_JP.UTF-8" gives an empty name because of its
    // dot.
    if (!letterOrDigit && c != '-' && c != '_') return "";
    // Only dashes change and letter case is kept: "zh-Hant-TW" becomes "zh_Hant_TW".
    locale += c == '-' ? '_' : c;
  }
  return locale;
}

// Reads one option's value into the options; the message of what is wrong
// with it, or empty.
using ValueReader = std::string (*)(const std::string& value, LaunchParse& parse);

// The readers are lambdas without captures, which convert to a plain function pointer; that is why
// the parse reaches them as an argument.
struct ValueOption {
  std::string_view name;
  ValueReader read;
};

// The options that take a value, one entry each.
const ValueOption ValueOptions[] = {
    {"--seed",
     [](const std::string& v, LaunchParse& p) -> std::string {
       // from_chars skips no spaces and takes no plus sign, so " 5" and "+5" are refused. The end
       // test refuses "12abc", and a number too large for the seed's type comes back as an error
       // in ec.
       auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), p.options.game.seed);
       return ec == std::errc() && end == v.data() + v.size() && !v.empty()
                  ? ""
                  : "--seed takes a whole number, not \"" + v + "\"";
     }},
    {"--data-dir",
     [](const std::string& v, LaunchParse& p) -> std::string {
       // Stored before the test for emptiness, as in the readers below: a refusal returns a new
       // LaunchParse, so the empty value from "--data-dir=" does not reach the caller.
       p.options.game.dataDir = v;
       return v.empty() ? "--data-dir takes a folder" : "";
     }},
    {"--script",
     [](const std::string& v, LaunchParse& p) -> std::string {
       p.options.script = v;
       return v.empty() ? "--script takes a file" : "";
     }},
    {"--screenshot",
     [](const std::string& v, LaunchParse& p) -> std::string {
       p.options.window.screenshot = v;
       return v.empty() ? "--screenshot takes a file" : "";
     }},
    {"--window-size",
     [](const std::string& v, LaunchParse& p) -> std::string {
       return ParseSize(v, p.options.window.width, p.options.window.height)
                  ? ""
                  : "--window-size takes WIDTHxHEIGHT, such as 540x960, not \"" + v + "\"";
     }},
    {"--assets",
     [](const std::string& v, LaunchParse& p) -> std::string {
       p.options.game.assetDir = v;
       p.options.assetsGiven = true;
       return v.empty() ? "--assets takes a folder" : "";
     }},
    {"--ranking-server",
     [](const std::string& v, LaunchParse& p) -> std::string {
       if (!platform::RemoteCloudStore::IsServerUrl(v))
         return "--ranking-server takes an address such as http://127.0.0.1:8480, not \"" + v +
                "\"";
       // --page-ranking writes this same field, so when both are given the later valid address
       // wins.
       p.options.game.rankingServer = v;
       return "";
     }},
    {"--language",
     [](const std::string& v, LaunchParse& p) -> std::string {
       // An empty value and a malformed tag both come back empty, so one test covers the two.
       p.options.language = LocaleOfTag(v);
       return p.options.language.empty() ? "--language takes a language tag such as ja-JP" : "";
     }},
    // The server a web page's address names (?ranking=URL, or the page's
    // own origin): anyone can write that address, so one that is not a
    // plain http(s) server address leaves the page on the store on the
    // device instead of ending the game.
    {"--page-ranking",
     [](const std::string& v, LaunchParse& p) -> std::string {
       if (platform::RemoteCloudStore::IsServerUrl(v))
         p.options.game.rankingServer = v;
       else
         p.warnings.push_back(
             "the page names no ranking server this game can use; the ranking stays on this "
             "device");
       return "";
     }},
    // The page's own origin, when its build ranks there by default: the
    // record id that origin issued stays under the key saves always had.
    {"--page-ranking-home",
     [](const std::string& v, LaunchParse& p) -> std::string {
       // A bad address is dropped without a warning, unlike --page-ranking's, and a good one does
       // not itself choose the server scores go to.
       if (platform::RemoteCloudStore::IsServerUrl(v)) p.options.game.rankingHome = v;
       return "";
     }},
};

// The options that take none: the flag each one sets.
bool* FlagOf(std::string_view name, LaunchOptions& options) {
  // The pointer leads into the caller's own options, so it lasts only as long as they do. Null
  // means the name is no flag and the value options come next.
  if (name == "--headless") return &options.headless;
  if (name == "--preload") return &options.window.preloadPictures;
  // The store services: loads that fail, and the desktop's own notifier and opener.
  if (name == "--ads-fail") return &options.game.services.adsFailLoads;
  if (name == "--review-fail") return &options.game.services.reviewFails;
  if (name == "--desktop") return &options.game.services.desktop;
  return nullptr;
}

const ValueOption* ValueOptionNamed(std::string_view name) {
  // Names must match whole: "--win" does not find "--window-size". The pointer stays valid for the
  // whole run, as the table is static.
  for (const ValueOption& option : ValueOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// Starts from a fresh LaunchParse, so options and warnings read before a --help or an error are
// dropped with the rest.
LaunchParse Outcome(LaunchParse::Outcome outcome, std::string error = "") {
  LaunchParse parse;
  parse.outcome = outcome;
  parse.error = std::move(error);
  return parse;
}

LaunchParse Refused(std::string error) {
  return Outcome(LaunchParse::Outcome::UsageError, std::move(error));
}

}  // namespace

// Repeated options apply in turn: "--seed 1 --seed 2" leaves 2. A flag can be turned on but not
// off again.
LaunchParse ParseLaunchOptions(const std::vector<std::string>& args) {
  LaunchParse parse;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Compared before the split at '=', so "--help=x" ends as an unknown option.
    if (arg == "--help" || arg == "-h") return Outcome(LaunchParse::Outcome::Help);
    if (arg == "--version") return Outcome(LaunchParse::Outcome::Version);
    if (!arg.starts_with("-")) return Refused("unexpected argument \"" + arg + "\"");
    // --opt=value, or --opt followed by its value.
    const std::size_t equals = arg.find('=');
    // Without a '=' the position is npos and substr takes the whole argument. Only the first '='
    // splits: "--data-dir=/tmp/a=b" names the folder "/tmp/a=b".
    const std::string name = arg.substr(0, equals);
    // Optional, to tell "--script=" (an empty value, left to the reader to judge) from "--script"
    // (the value is the next argument).
    std::optional<std::string> inlineValue;
    if (equals != std::string::npos) inlineValue = arg.substr(equals + 1);
    if (bool* flag = FlagOf(name, parse.options)) {
      // Even "--headless=" is refused, since an empty value is still a value.
      if (inlineValue) return Refused(name + " takes no value");
      *flag = true;
      continue;
    }
    const ValueOption* option = ValueOptionNamed(name);
    if (!option) return Refused("unknown option " + name);
    if (!inlineValue) {
      if (i + 1 >= args.size()) return Refused(name + " needs a value");
      // Moving i on keeps the loop from reading the value as an option. It is taken even with a
      // leading dash: "--script --headless" names a file called "--headless".
      inlineValue = args[++i];
    }
    if (std::string error = option->read(*inlineValue, parse); !error.empty())
      return Refused(error);
  }
  // Checked after the loop, so the pair is caught in either order.
  if (parse.options.headless && !parse.options.window.screenshot.empty())
    return Refused("--screenshot draws with the window's renderer; leave out --headless");
  return parse;
}

// A new option needs its place here and in LaunchHelp as well as in FlagOf or ValueOptions;
// nothing ties these lists together.
std::string LaunchUsage() {
  return "usage: solmea [--headless | --screenshot FILE.png] [--seed N] [--data-dir DIR]\n"
         "              [--script FILE] [--assets DIR] [--window-size WxH] [--preload]\n"
         "              [--ranking-server URL] [--ads-fail] [--review-fail] [--desktop]\n"
         "              [--page-ranking URL] [--page-ranking-home URL] [--language TAG]\n"
         "              [--help] [--version]\n";
}

// SOLMEA_VERSION must expand to a string literal, as it is joined to its neighbours at compile
// time.
std::string LaunchVersion() { return "solmea " SOLMEA_VERSION "\n"; }

std::string LaunchHelp() {
  return LaunchUsage() +
         "\n"
         "Plays ソルメアRPG in a window, or headless at a prompt or from a script.\n"
         "Options take their value as --opt VALUE or --opt=VALUE.\n"
         "\n"
         "  --headless           no window: read driver commands (tap, dump, wait ...) from\n"
         "                       the terminal or standard input, answer in JSON on stdout\n"
         "  --screenshot FILE    draw the window offscreen and write its last frame as PNG\n"
         "  --script FILE        play these driver commands first (headless: only these)\n"
         "  --seed N             seed the battles with N (default: from the clock)\n"
         "  --data-dir DIR       keep saves and settings in DIR\n"
         "                       (default $XDG_DATA_HOME/solmea-rpg; a new folder: a new player)\n"
         "  --assets DIR         read scenes, texts and pictures from DIR\n"
         "                       (default: the installed ones beside the program)\n"
         "  --window-size WxH    window size in screen points (default 540x960)\n"
         "  --preload            make more pictures ahead of time and keep them\n"
         "  --language TAG       play in this language (ja-JP, en ...) over the locale's\n"
         "  --ranking-server URL save scores to this ranking server (http://HOST:PORT)\n"
         "                       instead of the board on this device\n"
         "  --page-ranking URL   as --ranking-server, but a bad address keeps the board on\n"
         "                       the device (the web page's own)\n"
         "  --page-ranking-home URL\n"
         "                       the server the page ranks at when it names none (its own\n"
         "                       origin); only its record id keeps the board's old key\n"
         "  --ads-fail           every ad fails to load (to try the game without ads)\n"
         "  --review-fail        the store's review dialog fails\n"
         "  --desktop            use the desktop's notifier and opener even headless\n"
         "  --help, -h           show this help\n"
         "  --version            show the version\n"
         "\n"
         "Exit status: 0 done; 1 the game cannot start (its assets, data folder or\n"
         "display); 2 a usage error, or an unknown driver command or field; 3 a driver\n"
         "command found nothing to tap, call or type into; 4 the answers a settle waited\n"
         "for did not come in time.\n";
}

}  // namespace app
