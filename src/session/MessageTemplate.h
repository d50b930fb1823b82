#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

// One {placeholder} of a message template and the text that replaces it.
struct Placeholder {
  std::string_view name;  // without the braces
  std::string_view value;
};

// Fills a message template from the text files: every {name} that the list
// names is replaced, anything else stays as written. Translators thus see
// whole sentences, with the numbers and names marked where they go.
inline std::string FillTemplate(std::string_view text, std::initializer_list<Placeholder> values) {
  std::string out;
  out.reserve(text.size() + 32);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('{', pos);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(pos, open - pos));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const Placeholder* match = nullptr;
    for (const Placeholder& p : values)
      if (p.name == name) match = &p;
    if (match)
      out.append(match->value);
    else
      out.append(text.substr(open, close - open + 1));
    pos = close + 1;
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace game
