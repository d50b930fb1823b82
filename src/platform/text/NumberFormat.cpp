#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ures.h>

#include "platform/core/Log.h"
#include "platform/core/StdCompat.h"

namespace platform {
namespace {

constexpr int FloatDigits = 7;
// 17 digits tell any two doubles apart; more would only show binary noise.
constexpr int MaxDigits = 17;
constexpr const char* FallbackLocale = "en_US";

// A non-negative integer in base 10^9, lowest limb first, just big enough for
// the exact decimal expansion of any double (at most 767 digits). Doubles are
// rounded from their exact value, not from the shortest text that reads back
// as the same double (what ICU would use), so that a value sitting just under
// a half rounds down as it should.
class ExactDigits {
 public:
  explicit ExactDigits(uint64_t value) {
    do {
      limbs_[size_++] = static_cast<uint32_t>(value % Base);
      value /= Base;
    } while (value != 0);
  }

  // factor must be at most 2^32 so that limb * factor + carry fits 64 bits.
  void Multiply(uint64_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const uint64_t t = limbs_[i] * factor + carry;
      limbs_[i] = static_cast<uint32_t>(t % Base);
      carry = t / Base;
    }
    while (carry != 0) {
      limbs_[size_++] = static_cast<uint32_t>(carry % Base);
      carry /= Base;
    }
  }

  int DigitCount() const { return LimbDigits(limbs_[size_ - 1]) + DigitsPerLimb * (size_ - 1); }

  // The first count digits, then '0's past the last one.
  void LeadingDigits(char* out, int count) const {
    int written = 0;
    for (int i = size_ - 1; i >= 0 && written < count; --i) {
      const int width = i == size_ - 1 ? LimbDigits(limbs_[i]) : DigitsPerLimb;
      char limb[DigitsPerLimb];
      uint32_t rest = limbs_[i];
      for (int j = width - 1; j >= 0; --j) {
        limb[j] = static_cast<char>('0' + rest % 10);
        rest /= 10;
      }
      for (int j = 0; j < width && written < count; ++j) out[written++] = limb[j];
    }
    std::fill(out + written, out + count, '0');
  }

 private:
  static constexpr uint64_t Base = 1'000'000'000;
  static constexpr int DigitsPerLimb = 9;

  static int LimbDigits(uint32_t limb) {
    int digits = 1;
    while (limb >= 10) {
      limb /= 10;
      ++digits;
    }
    return digits;
  }

  std::array<uint32_t, 90> limbs_{};
  int size_ = 0;
};

// A rounded value: digits[0..count) with no leading or trailing zeros, the
// first standing for 10^exponent. count == 0 is zero.
struct Rounded {
  bool negative = false;
  int count = 0;
  int exponent = 0;
  std::array<char, MaxDigits + 1> digits{};
};

// Rounds the exact value of a finite double, halves away from zero, to at most
// maxDigits significant digits and, with wholeNumber, to no digits below the
// units. One rounding step, so 0.49999997 stays 0 instead of going through 0.5.
Rounded Round(double value, int maxDigits, bool wholeNumber) {
  static constexpr std::array<uint32_t, 14> PowersOf5 = {
      1,     5,      25,      125,     625,      3125,      15625,
      78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};
  constexpr int MaxPowerOf5 = 13;
  constexpr int MaxPowerOf2 = 32;

  Rounded result;
  result.negative = std::signbit(value);
  const auto bits = compat::bit_cast<uint64_t>(value);
  const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int binaryExponent = -1074;
  if (biasedExponent != 0) {
    mantissa |= uint64_t{1} << 52;
    binaryExponent = biasedExponent - 1075;
  }
  if (mantissa == 0) return result;
  const int trailingZeros = std::countr_zero(mantissa);
  mantissa >>= trailingZeros;
  binaryExponent += trailingZeros;

  // |value| = mantissa * 2^binaryExponent, and m * 2^-k = m * 5^k / 10^k, so
  // the digits are those of an integer and only the decimal point moves.
  ExactDigits exact(mantissa);
  for (int left = binaryExponent; left > 0; left -= MaxPowerOf2) {
    exact.Multiply(uint64_t{1} << std::min(left, MaxPowerOf2));
  }
  for (int left = -binaryExponent; left > 0; left -= MaxPowerOf5) {
    exact.Multiply(PowersOf5[std::min(left, MaxPowerOf5)]);
  }
  int exponent = exact.DigitCount() - 1 + std::min(binaryExponent, 0);

  int lowestKept = exponent - (maxDigits - 1);
  if (wholeNumber) lowestKept = std::max(lowestKept, 0);
  const int keep = exponent - lowestKept + 1;
  if (keep < 0) return result;  // below half of the last kept place

  std::array<char, MaxDigits + 1> lead;
  exact.LeadingDigits(lead.data(), keep + 1);
  int count = keep;
  if (lead[keep] >= '5') {
    int i = keep - 1;
    while (i >= 0 && lead[i] == '9') --i;
    if (i >= 0) {
      ++lead[i];
      count = i + 1;
    } else {  // all nines, or nothing kept: becomes a 1 one place up
      lead[0] = '1';
      count = 1;
      ++exponent;
    }
  }
  while (count > 0 && lead[count - 1] == '0') --count;
  result.count = count;
  result.exponent = exponent;
  std::copy(lead.begin(), lead.begin() + count, result.digits.begin());
  return result;
}

// "NaN", "Infinity" or "-Infinity", or nothing for a finite value.
std::optional<std::string> NonFiniteText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return std::nullopt;
}

// ICU takes the rounded digits as decimal text ("-1.234568E7"), which it
// reads exactly; its own rounding then has nothing left to do.
std::string Render(const icu::number::LocalizedNumberFormatter& formatter, const Rounded& number) {
  std::array<char, MaxDigits + 16> text;
  char* end = text.data();
  if (number.count == 0) {
    *end++ = '0';
  } else {
    if (number.negative) *end++ = '-';
    *end++ = number.digits[0];
    if (number.count > 1) {
      *end++ = '.';
      end = std::copy(number.digits.begin() + 1, number.digits.begin() + number.count, end);
    }
    *end++ = 'E';
    end = std::to_chars(end, text.data() + text.size(), number.exponent).ptr;
  }
  const icu::StringPiece decimal(text.data(), static_cast<int32_t>(end - text.data()));

  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString formatted = formatter.formatDecimal(decimal, status).toString(status);
  // Only out of memory gets here: the formatters were tried when built.
  if (U_FAILURE(status)) return std::string(text.data(), end);
  std::string out;
  formatted.toUTF8String(out);
  return out;
}

}  // namespace

NumberFormat::NumberFormat(const std::string& localeId)
    : localeId_(localeId.empty() ? std::string(FallbackLocale) : localeId) {
  if (Build(localeId_)) return;
  LogWarning("NumberFormat: no number data for locale \"" + localeId_ + "\", using " +
             FallbackLocale);
  localeId_ = FallbackLocale;
  if (!Build(localeId_))
    LogError("NumberFormat: ICU number data missing, numbers show unformatted");
}

bool NumberFormat::Build(const std::string& localeId) {
  using icu::number::Notation;
  using icu::number::NumberFormatter;
  using icu::number::Precision;

  icu::Locale locale(localeId.c_str());
  if (locale.isBogus()) return false;
  // ICU accepts any id and quietly uses its root data for one it does not
  // know; opening the locale's bundle is where that shows.
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* bundle = ures_open(nullptr, locale.getName(), &status);
  ures_close(bundle);
  if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) return false;

  status = U_ZERO_ERROR;
  locale.setKeywordValue("numbers", "latn", status);
  if (U_FAILURE(status)) return false;

  const auto base = NumberFormatter::withLocale(locale)
                        .roundingMode(UNUM_ROUND_HALFUP)
                        .sign(UNUM_SIGN_NEGATIVE)  // no "-0"
                        .grouping(UNUM_GROUPING_OFF);
  fixed_ = base.precision(Precision::integer().withMaxDigits(FloatDigits));
  // Thousands rather than the locale's own pattern: always groups of three,
  // and from 1,000 up even where the locale would leave 4-digit numbers alone.
  grouped_ = fixed_.grouping(UNUM_GROUPING_THOUSANDS);
  plain_ = base.precision(Precision::unlimited());
  // Always "E", so exponents look alike in every language; Swedish data, for
  // one, would write "×10^".
  icu::DecimalFormatSymbols symbols(locale, status);
  symbols.setSymbol(icu::DecimalFormatSymbols::kExponentialSymbol, u"E");
  if (U_FAILURE(status)) return false;
  scientific_ = plain_.symbols(symbols).notation(
      Notation::scientific().withMinExponentDigits(2).withExponentSignDisplay(UNUM_SIGN_ALWAYS));

  for (const auto* formatter : {&fixed_, &grouped_, &plain_, &scientific_}) {
    status = U_ZERO_ERROR;
    formatter->formatDecimal("-1234.5", status).toString(status);
    if (U_FAILURE(status)) return false;
  }
  return true;
}

std::string NumberFormat::LocaleIdOf(std::string_view localeName) {
  const std::string id(localeName.substr(0, localeName.find_first_of(".@")));
  if (id.empty() || id == "C" || id == "POSIX") return FallbackLocale;
  return id;
}

std::string NumberFormat::F0(float value) const {
  if (auto text = NonFiniteText(value)) return *text;
  return Render(fixed_, Round(value, FloatDigits, true));
}

std::string NumberFormat::N0(float value) const {
  if (auto text = NonFiniteText(value)) return *text;
  return Render(grouped_, Round(value, FloatDigits, true));
}

std::string NumberFormat::General(float value) const { return General(value, FloatDigits); }

std::string NumberFormat::General(double value, int significantDigits) const {
  if (auto text = NonFiniteText(value)) return *text;
  const int digits = std::clamp(significantDigits, 1, MaxDigits);
  const Rounded rounded = Round(value, digits, false);
  const bool plain = rounded.count == 0 || (rounded.exponent >= -4 && rounded.exponent < digits);
  return Render(plain ? plain_ : scientific_, rounded);
}

std::string NumberFormat::Integer(int64_t value) const {
  std::array<char, 24> text;
  char* end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return std::string(text.data(), end);
}

}  // namespace platform
