// The device language from the desktop's locale settings.
#include "platform/device/SystemLanguage.h"

#include <gtest/gtest.h>

#include "platform/device/HeadlessDevice.h"

namespace {

TEST(SystemLanguage, LanguageOfALocaleName) {
  struct Case {
    const char* locale;
    const char* language;
  };
  for (const Case& c :
       {Case{"ja_JP.UTF-8", "ja"}, Case{"ja", "ja"}, Case{"en_US.UTF-8", "en"},
        Case{"de_DE@euro", "de"}, Case{"FR_fr", "fr"}, Case{"C", ""}, Case{"C.UTF-8", ""},
        Case{"POSIX", ""}, Case{"", ""}, Case{"../ja", ""}, Case{"j1_JP", ""}})
    EXPECT_EQ(platform::LanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST(SystemLanguage, FirstNonEmptyVariableDecides) {
  struct Case {
    platform::LocaleVariables variables;  // LC_ALL, LC_MESSAGES, LC_NUMERIC, LANG
    const char* messages;
    const char* numeric;
  };
  for (const Case& c : {
           Case{{"en_GB.UTF-8", "ja_JP.UTF-8", "de_DE", "ja_JP.UTF-8"},
                "en_GB.UTF-8",
                "en_GB.UTF-8"},
           Case{{"", "ja_JP.UTF-8", "de_DE", "en_US.UTF-8"}, "ja_JP.UTF-8", "de_DE"},
           Case{{"", "", "", "ja_JP.eucJP"}, "ja_JP.eucJP", "ja_JP.eucJP"},
           Case{{"", "", "", ""}, "", ""},
       }) {
    EXPECT_EQ(platform::MessagesLocale(c.variables), c.messages) << c.variables.lang;
    EXPECT_EQ(platform::NumericLocale(c.variables), c.numeric) << c.variables.lang;
  }
}

TEST(SystemLanguage, HeadlessDeviceSpeaksTheLanguageItIsGiven) {
  struct Case {
    const char* locale;
    const char* language;
  };
  for (const Case& c :
       {Case{"ja_JP.UTF-8", "ja"}, Case{"en_US.UTF-8", "en"}, Case{"C.UTF-8", ""}, Case{"", ""}}) {
    platform::HeadlessDevice::Settings settings;
    settings.language = c.locale;
    EXPECT_EQ(platform::HeadlessDevice(settings).SystemLanguage(), c.language) << c.locale;
  }
}

}  // namespace
