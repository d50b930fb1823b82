#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/numberformatter.h>

namespace platform {

// Turns the game's numbers into text for one locale: HUD counters, item
// stats, the ranking board. Game values are floats and int32s, so at most 7
// significant digits mean anything; the float formats widen the value
// exactly, round it once to 7 digits (halves away from zero) and write what is
// left, so every phone shows the same digits. ICU supplies the separators and
// signs of the locale. Its formatters are built once here because they are
// used every frame; the const members are safe to call from any thread.
// Digits are ASCII in every locale (as in Integer()), so columns line up and
// the fonts need no other digit sets. NaN and infinities read "NaN",
// "Infinity" and "-Infinity" in every format.
class NumberFormat {
 public:
  // localeId is an ICU/POSIX id such as "de_DE" (see LocaleIdOf); "" and
  // an id ICU has no data for give "en_US", the latter with a warning.
  explicit NumberFormat(const std::string& localeId = "");

  // Fixed point, no decimals, no grouping: 12345678 -> "12345680",
  // 27.5 -> "28", -0.4 -> "0".
  std::string F0(float value) const;

  // As F0, grouped in threes with the locale's separator: "12,345,680" in
  // en_US, "12.345.680" in de_DE.
  std::string N0(float value) const;

  // Up to 7 significant digits without trailing zeros: plainly from 1E-04 up
  // to just below 1E+07 ("27.5", "0.0001", "1234567"), otherwise as
  // "1.234568E+07" or "1E-05". The choice is made after rounding, so
  // 9999999.5 reads "1E+07".
  std::string General(float value) const;

  // The same for doubles with the given number of significant digits (clamped
  // to 1..17): exponent form when the exponent is at least significantDigits
  // or below -4. The ranking uses 15.
  std::string General(double value, int significantDigits) const;

  // Plain decimal: no grouping, ASCII digits, '-' for negatives.
  std::string Integer(int64_t value) const;

  // The locale in use, after the device lookup and any fallback.
  const std::string& LocaleId() const { return localeId_; }

  // The id of a POSIX locale name, without the encoding or modifier
  // ("de_DE.UTF-8@euro" -> "de_DE"); "en_US" for an empty name, "C" and "POSIX".
  static std::string LocaleIdOf(std::string_view localeName);

 private:
  bool Build(const std::string& localeId);

  std::string localeId_;
  icu::number::LocalizedNumberFormatter fixed_;
  icu::number::LocalizedNumberFormatter grouped_;
  icu::number::LocalizedNumberFormatter plain_;
  icu::number::LocalizedNumberFormatter scientific_;
};

}  // namespace platform
