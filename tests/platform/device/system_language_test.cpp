// The device language from the desktop's locale settings.
#include "platform/device/SystemLanguage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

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

// Sets the three variables for one case and puts the old values back after.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i)
      if (const char* v = getenv(Names[i])) saved_[i] = v;
  }
  ~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) Set(Names[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  static constexpr const char* Names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

 private:
  std::optional<std::string> saved_[3];
};

TEST(SystemLanguage, FirstSetVariableOfLcAllLcMessagesLangDecides) {
  LocaleEnvironment restore;
  struct Case {
    std::optional<std::string> all, messages, lang;
    const char* language;
  };
  for (const Case& c : {Case{"en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", "en"},
                        Case{"", "ja_JP.UTF-8", "en_US.UTF-8", "ja"},
                        Case{std::nullopt, std::nullopt, "ja_JP.eucJP", "ja"},
                        Case{std::nullopt, std::nullopt, "C.UTF-8", ""},
                        Case{std::nullopt, std::nullopt, std::nullopt, ""}}) {
    LocaleEnvironment::Set("LC_ALL", c.all);
    LocaleEnvironment::Set("LC_MESSAGES", c.messages);
    LocaleEnvironment::Set("LANG", c.lang);
    EXPECT_EQ(platform::LanguageFromEnvironment(), c.language);
    EXPECT_EQ(platform::HeadlessDevice().SystemLanguage(), c.language);
  }
  platform::HeadlessDevice::Settings japanese;
  japanese.language = "ja_JP.UTF-8";
  EXPECT_EQ(platform::HeadlessDevice(japanese).SystemLanguage(), "ja") << "a given language wins";
}

}  // namespace
