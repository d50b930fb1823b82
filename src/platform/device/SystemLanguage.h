#pragma once

#include <string>
#include <string_view>

namespace platform {

// The language part of a POSIX locale name: "ja_JP.UTF-8" -> "ja",
// "en" -> "en". The neutral locales "C" and "POSIX" (with any encoding) and
// an empty name name no language and give "".
std::string LanguageOfLocale(std::string_view locale);

// The desktop's language for messages, as the C library would choose it:
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
std::string LanguageFromEnvironment();

}  // namespace platform
