#include "platform/device/SystemLanguage.h"

#include <cctype>
#include <initializer_list>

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

namespace {

std::string FirstSet(std::initializer_list<const std::string*> candidates) {
  for (const std::string* value : candidates)
    if (!value->empty()) return *value;
  return "";
}

}  // namespace

std::string MessagesLocale(const LocaleVariables& variables) {
  return FirstSet({&variables.all, &variables.messages, &variables.lang});
}

std::string NumericLocale(const LocaleVariables& variables) {
  return FirstSet({&variables.all, &variables.numeric, &variables.lang});
}

}  // namespace platform
