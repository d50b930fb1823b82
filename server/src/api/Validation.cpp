#include "api/Validation.h"

#include <unicode/uchar.h>

#include <cmath>
#include <cstdint>

namespace rankserver {
namespace {

// Decodes one code point at text[i], moving i past it; none when malformed.
std::optional<char32_t> DecodeOne(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + length > text.size()) return std::nullopt;
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += length;
  return cp;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Characters that show nothing or change how the rest shows: direction
// controls, zero-width characters and tags (category Cf), and code points
// that are never to be interchanged.
bool IsInvisible(char32_t cp) {
  const auto c = static_cast<UChar32>(cp);
  return u_charType(c) == U_FORMAT_CHAR || u_hasBinaryProperty(c, UCHAR_NONCHARACTER_CODE_POINT);
}

bool IsBlank(char32_t cp) { return u_isUWhiteSpace(static_cast<UChar32>(cp)); }

}  // namespace

std::optional<std::size_t> CountCodePoints(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    if (!DecodeOne(text, i)) return std::nullopt;
  }
  return count;
}

std::optional<std::string> CheckName(std::string_view name, int maxNameLength) {
  std::size_t count = 0;
  bool blank = true;
  for (std::size_t i = 0; i < name.size(); ++count) {
    const auto cp = DecodeOne(name, i);
    if (!cp) return "\"name\" is not valid UTF-8";
    if (IsControl(*cp)) return "\"name\" contains a control character";
    if (IsInvisible(*cp)) return "\"name\" contains an invisible or format character";
    blank = blank && IsBlank(*cp);
  }
  if (count == 0) return "\"name\" is empty";
  if (blank) return "\"name\" is blank";
  if (count > static_cast<std::size_t>(maxNameLength)) {
    return "\"name\" is longer than " + std::to_string(maxNameLength) + " characters";
  }
  return std::nullopt;
}

std::optional<std::string> CheckScore(double score) {
  if (!std::isfinite(score)) return "\"score\" must be a finite number";
  if (score < 0 || score > kMaxScore) return "\"score\" must be from 0 to 999999999999999";
  return std::nullopt;
}

bool IsObjectId(std::string_view text) {
  if (text.size() != 32) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace rankserver
