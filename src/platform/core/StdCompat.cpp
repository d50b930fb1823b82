#include "platform/core/StdCompat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// printf and strtod stand in for the shortest-digits algorithm; they read
// and write a plain point because nothing here calls setlocale, so the C
// locale holds.
namespace compat::fallback {
namespace {

// value's shortest round-trip digits and decimal exponent: the correctly
// rounded text of the fewest significant digits that reads back the same.
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
  constexpr int MaxDigits = std::is_same_v<T, float> ? 9 : 17;
  char text[40];
  for (int precision = 0; precision < MaxDigits; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    const T back = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text, nullptr))
                                            : static_cast<T>(std::strtod(text, nullptr));
    if (back == value || precision == MaxDigits - 1) break;
  }
  // "d.ddde±xx": the digits without the point, then the exponent.
  const char* e = std::strchr(text, 'e');
  digits.assign(1, text[0]);
  if (text[1] == '.') digits.append(text + 2, static_cast<size_t>(e - (text + 2)));
  exponent = std::atoi(e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  std::string out;
  if (std::signbit(value)) out = "-";
  if (std::isnan(value)) {
    out += "nan";
  } else if (std::isinf(value)) {
    out += "inf";
  } else if (value == 0) {
    out += "0";
  } else {
    std::string digits;
    int exponent = 0;
    ShortestDigits(std::fabs(value), digits, exponent);
    const int count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += tail;

    std::string fixed;
    if (exponent < 0) {
      fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
      // The shortest digits name a whole number the value equals; of the
      // texts of that length, the exact one is nearest.
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
      fixed = whole;
    } else {
      fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
              digits.substr(static_cast<size_t>(exponent + 1));
    }
    out += fixed.size() <= scientific.size() ? fixed : scientific;
  }
  if (out.size() > static_cast<size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc()};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the longest prefix that from_chars's general form accepts:
// digits with an optional point, then an optional exponent; or inf, infinity
// or nan in any case.
size_t NumberLength(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  auto matches = [&](const char* word) {
    const size_t size = std::strlen(word);
    if (static_cast<size_t>(last - p) < size) return false;
    for (size_t i = 0; i < size; ++i)
      if ((p[i] | 0x20) != word[i]) return false;
    return true;
  };
  if (matches("infinity")) return static_cast<size_t>(p + 8 - first);
  if (matches("inf") || matches("nan")) return static_cast<size_t>(p + 3 - first);
  const char* digitsStart = p;
  while (p != last && IsDigit(*p)) ++p;
  bool anyDigit = p != digitsStart;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && IsDigit(*p)) ++p;
    anyDigit = anyDigit || p != fraction;
  }
  if (!anyDigit) return 0;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* exponentDigits = q;
    while (q != last && IsDigit(*q)) ++q;
    if (q != exponentDigits) p = q;
  }
  return static_cast<size_t>(p - first);
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  const size_t length = NumberLength(first, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, length);
  errno = 0;
  char* end = nullptr;
  const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                            : static_cast<T>(std::strtod(text.c_str(), &end));
  // Too large, or too small for any value but zero; tiny values that keep
  // some digits are read.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0))
    return {first + length, std::errc::result_out_of_range};
  value = parsed;
  return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, double value) {
  return ToChars(first, last, value);
}
std::to_chars_result to_chars(char* first, char* last, float value) {
  return ToChars(first, last, value);
}
std::from_chars_result from_chars(const char* first, const char* last, double& value) {
  return FromChars(first, last, value);
}
std::from_chars_result from_chars(const char* first, const char* last, float& value) {
  return FromChars(first, last, value);
}

}  // namespace compat::fallback
