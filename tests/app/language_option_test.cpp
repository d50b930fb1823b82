// The language a web page hands the game on its command line (--language,
// the browser's first): it wins over the environment's locale, any Japanese
// is Japanese and anything else English, and a tag that is not one stops
// the start with a usage message.
#include <gtest/gtest.h>

#include <string>

#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

TEST(LanguageOption, TheTagWinsOverTheEnvironment) {
  struct Case {
    const char* lang;  // the environment's LANG
    const char* tag;
    bool english;
  };
  for (const Case& c : {Case{"ja_JP.UTF-8", "en-US", true}, Case{"en_US.UTF-8", "ja-JP", false},
                        Case{"en_US.UTF-8", "ja", false}, Case{"ja_JP.UTF-8", "fr-CA", true},
                        Case{"C.UTF-8", "en_GB", true}}) {
    testsupport::TempDir data;
    testsupport::PlayOptions options;
    options.environment = {std::string("LANG=") + c.lang};
    options.arguments = {"--language", c.tag};
    const testsupport::PlayResult run = testsupport::Play(data.Path(), "wait 1\ndump\n", options);
    ASSERT_EQ(run.status, 0) << c.tag << ": " << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_EQ(run.dumps[0]["session"]["EigoF"], c.english) << c.lang << " " << c.tag;
  }
}

TEST(LanguageOption, ATagThatIsNotOneIsAUsageError) {
  for (const char* tag :
       {"", "en US", "ja;rm", "../ja", "x-very-long-language-tag-of-no-one-at-all"}) {
    testsupport::TempDir data;
    testsupport::PlayOptions options;
    options.arguments = {"--language", tag};
    const testsupport::PlayResult run = testsupport::Play(data.Path(), "dump\n", options);
    EXPECT_EQ(run.status, 2) << tag;
    EXPECT_NE(run.err.find("--language takes a language tag"), std::string::npos) << run.err;
    EXPECT_TRUE(run.dumps.empty());
  }
}

}  // namespace
