/*
 * Converts UTF-8 to UTF-16 through ICU and reads code points out of UTF-16 text.
 */
#include "platform/text/Utf16.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace platform {

void Utf8ToUtf16(std::string_view utf8, std::u16string& out) {
  // A UTF-8 text never has more UTF-16 units than bytes.
  out.resize(utf8.size());
  if (utf8.empty()) return;
  std::int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<std::int32_t>(out.size()), &length, utf8.data(),
                       static_cast<std::int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  // Pure ASCII fills the buffer exactly, leaving no room for a terminator; ICU reports that as a
  // warning, which U_SUCCESS accepts.
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
}

// The index must be below text.size(). The units D83D DE00 give U+1F600 and a count of 2.
char32_t CodePointAt(std::u16string_view text, std::size_t at, std::size_t& units) {
  const char16_t unit = text[at];
  units = 1;
  if (U16_IS_LEAD(unit) && at + 1 < text.size() && U16_IS_TRAIL(text[at + 1])) {
    units = 2;
    return U16_GET_SUPPLEMENTARY(unit, text[at + 1]);
  }
  if (U16_IS_SURROGATE(unit)) return 0xFFFD;
  return unit;
}

}  // namespace platform
