#pragma once

namespace platform {

// Character classes that layout treats specially.

// Ends a line: line feed, carriage return, and the Unicode line and
// paragraph separators.
constexpr bool IsLineBreakChar(char32_t c) {
  return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
}

// Takes room but draws nothing; at the end of a line it hangs past the edge
// instead of pushing the line's last word onto the next one.
constexpr bool IsBlankChar(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x00A0;
}

}  // namespace platform
