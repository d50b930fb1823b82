#pragma once

#include <algorithm>
#include <string_view>

namespace rankserver {

// Whether two protocol words (codings, extensions) are the same, ASCII
// letters in any case; never the locale's idea of case.
inline bool SameAsciiWord(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

// The text without the spaces and tabs around it.
inline std::string_view TrimmedSpace(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace rankserver
