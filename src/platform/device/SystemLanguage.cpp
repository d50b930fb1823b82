#include "platform/device/SystemLanguage.h"

#include <cctype>
#include <cstdlib>

namespace platform {

std::string LanguageOfLocale(std::string_view locale) {
  const auto end = locale.find_first_of("_.@");
  const std::string_view language = locale.substr(0, end);
  if (language.empty() || language == "C" || language == "POSIX") return "";
  std::string code;
  for (char c : language) {
    // Anything but letters is not a language code; treat it as none.
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return code;
}

std::string LanguageFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageOfLocale(value);
  }
  return "";
}

}  // namespace platform
