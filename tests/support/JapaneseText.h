#pragma once

#include <set>
#include <string>

namespace testsupport {

// Whether a UTF-8 text has kana, CJK ideographs or half-width kana in it.
// Full-width punctuation and the ideographic space do not count: the
// English texts use them.
inline bool HasJapanese(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
        (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFF66 && cp <= 0xFF9F))
      return true;
  }
  return false;
}

// The names that exist only in Japanese, in English mode too: the game's
// title and the default name stored with a ranking record.
inline const std::set<std::string>& JapaneseOnlyNames() {
  static const std::set<std::string> names = {"ソルメアRPG", "名無し"};
  return names;
}

}  // namespace testsupport
