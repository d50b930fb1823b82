#pragma once

#include <string>
#include <string_view>

namespace platform {

// The C library's locale variables, as `main` reads them once at launch;
// an unset variable is empty. Everything below takes them from here.
struct LocaleVariables {
  std::string all;       // LC_ALL
  std::string messages;  // LC_MESSAGES
  std::string numeric;   // LC_NUMERIC
  std::string lang;      // LANG
};

// The language part of a POSIX locale name: "ja_JP.UTF-8" -> "ja",
// "en" -> "en". The neutral locales "C" and "POSIX" (with any encoding) and
// an empty name name no language and give "".
std::string LanguageOfLocale(std::string_view locale);

// The locale for messages, as the C library would choose it: the first of
// LC_ALL, LC_MESSAGES and LANG that is not empty.
std::string MessagesLocale(const LocaleVariables& variables);

// The locale for numbers: the first of LC_ALL, LC_NUMERIC and LANG that is
// not empty.
std::string NumericLocale(const LocaleVariables& variables);

}  // namespace platform
