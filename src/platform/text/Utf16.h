#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Labels count letters in 16-bit text units, as the effects on their meshes
// do, so texts are kept in UTF-16 beside their UTF-8 form. The conversion
// writes into the caller's buffer and keeps its capacity, so a label whose
// text changes every frame does not allocate once the buffer has grown.
// Broken UTF-8 becomes U+FFFD.
void Utf8ToUtf16(std::string_view utf8, std::u16string& out);

// The code point that starts at unit `at` and how many units it takes (1 or
// 2). A lone surrogate reads as U+FFFD, one unit long.
char32_t CodePointAt(std::u16string_view text, std::size_t at, std::size_t& units);

}  // namespace platform
