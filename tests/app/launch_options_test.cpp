// The game's command line: values after their option or an equals sign,
// errors that name the option and the value at fault, and a help that
// explains every option; --version and --help from the built game.
#include "app/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

using Outcome = app::LaunchParse::Outcome;

// Both spellings must give the same options, so one set of checks runs over the two lists.
TEST(LaunchOptions, ValuesFollowTheirOptionOrAnEqualsSign) {
  const std::vector<std::vector<std::string>> spellings = {
      {"--headless", "--seed", "42", "--data-dir", "/tmp/a=b", "--window-size", "720x1280",
       "--language", "en-US"},
      {"--headless", "--seed=42", "--data-dir=/tmp/a=b", "--window-size=720x1280",
       "--language=en-US"},
  };
  for (const auto& args : spellings) {
    const app::LaunchParse parse = app::ParseLaunchOptions(args);
    // The parsed options mean something only when the outcome is Run, so a failed parse ends the
    // test here with its error text.
    ASSERT_EQ(parse.outcome, Outcome::Run) << parse.error;
    EXPECT_TRUE(parse.options.headless);
    EXPECT_EQ(parse.options.game.seed, 42u);
    // Only the first = splits: the rest belongs to the value.
    EXPECT_EQ(parse.options.game.dataDir, "/tmp/a=b");
    // The size is split at the x: 720x1280 gives width 720 and height 1280.
    EXPECT_EQ(parse.options.window.width, 720);
    EXPECT_EQ(parse.options.window.height, 1280);
    // The hyphen of the web-style tag becomes the underscore of a locale name.
    EXPECT_EQ(parse.options.language, "en_US");
  }
}

// Messages are compared whole, so a change of wording has to be made here too. An unknown option
// is named without its value (--bogus=1 gives --bogus). A missing value and an empty one are told
// apart: --seed needs a value, while --seed= has one that is no number. 7x is refused as a whole
// instead of being read as 7, and 10x10 has the right form but is still refused as a size.
TEST(LaunchOptions, ErrorsNameTheOptionAndTheValueAtFault) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"play"}, "unexpected argument \"play\""},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed=7x"}, "--seed takes a whole number, not \"7x\""},
      {{"--seed="}, "--seed takes a whole number, not \"\""},
      {{"--window-size", "10x10"},
       "--window-size takes WIDTHxHEIGHT, such as 540x960, not \"10x10\""},
      {{"--ranking-server=ftp://x"},
       "--ranking-server takes an address such as http://127.0.0.1:8480, not \"ftp://x\""},
      {{"--data-dir="}, "--data-dir takes a folder"},
      {{"--headless", "--screenshot", "a.png"},
       "--screenshot draws with the window's renderer; leave out --headless"},
  };
  for (const auto& c : cases) {
    const app::LaunchParse parse = app::ParseLaunchOptions(c.args);
    EXPECT_EQ(parse.outcome, Outcome::UsageError) << c.error;
    EXPECT_EQ(parse.error, c.error);
  }
}

// The same kind of mistake is a usage error for --ranking-server, but here the game still starts:
// the bad address is dropped, the server stays empty and one warning is left to tell of it.
TEST(LaunchOptions, APageRankingThatIsNoServerOnlyWarns) {
  const app::LaunchParse parse = app::ParseLaunchOptions({"--page-ranking=javascript:x"});
  EXPECT_EQ(parse.outcome, Outcome::Run);
  EXPECT_TRUE(parse.options.game.rankingServer.empty());
  EXPECT_EQ(parse.warnings.size(), 1u);
}

// The options are listed by hand, so a new one is covered once its name is added here. The line
// break and two spaces in the search keep a mention in the synopsis or in running text from
// counting.
TEST(LaunchOptions, TheHelpExplainsEveryOptionAndTheExitStatuses) {
  const std::string help = app::LaunchHelp();
  for (const char* option :
       {"--headless", "--screenshot", "--script", "--seed", "--data-dir", "--assets",
        "--window-size", "--preload", "--language", "--ranking-server", "--page-ranking",
        "--page-ranking-home", "--ads-fail", "--review-fail", "--desktop", "--help", "--version"}) {
    // Each option on a line of its own, after the synopsis.
    EXPECT_NE(help.find("\n  " + std::string(option)), std::string::npos) << option;
  }
  EXPECT_NE(help.find("--opt=VALUE"), std::string::npos);
  EXPECT_NE(help.find("Exit status"), std::string::npos);
}

// Help and version go to standard output with status 0, a usage error to standard error with
// status 2, and the other stream must stay empty. The error is followed by the usage text, not by
// the full help.
TEST(LaunchOptions, TheGameAnswersHelpAndVersionAndNamesAnUnknownOption) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"--version"}, 0, "solmea " SOLMEA_VERSION "\n", ""},
      {{"--help"}, 0, app::LaunchHelp(), ""},
      {{"--bogus"}, 2, "", "solmea: unknown option --bogus\n" + app::LaunchUsage()},
  };
  for (const auto& c : cases) {
    testsupport::TempDir data;
    testsupport::PlayOptions options;
    options.arguments = c.arguments;
    // These runs print plain text, so the output must not be read as dumps.
    options.outputIsDumps = false;
    const testsupport::PlayResult run = testsupport::Play(data.Path(), "dump\n", options);
    EXPECT_EQ(run.status, c.status) << c.arguments[0];
    EXPECT_EQ(run.out, c.out) << c.arguments[0];
    EXPECT_EQ(run.err, c.err) << c.arguments[0];
  }
}

}  // namespace
