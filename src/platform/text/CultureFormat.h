#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/NumberFormat.h"

namespace platform {

// The rest of what a device's culture decides about texts, beside the fixed
// formats of NumberFormat: numbers in author-given patterns ("#,##0.00"),
// number texts read back in the device's format, and date-times (the
// culture's default text, or a pattern such as "mm:ss"). ICU does the work,
// in the locale NumberFormat settled on, so every text of one run agrees.
// Patterns follow ICU's syntax, which for the usual digits, grouping and
// date fields is the familiar one. ICU stays out of this header. Main
// thread only.
class CultureFormat {
 public:
  explicit CultureFormat(const NumberFormat& numbers);
  ~CultureFormat();
  CultureFormat(const CultureFormat&) = delete;
  CultureFormat& operator=(const CultureFormat&) = delete;

  const NumberFormat& Numbers() const { return numbers_; }

  // value in a custom numeric pattern: "0" a digit always shown, "#" one
  // shown when significant, "," grouping, "." the decimal point; halves round
  // away from zero. A pattern ICU cannot read gives the general text.
  std::string Pattern(double value, std::string_view pattern) const;

  // Reads a number in the device's format: sign, decimal separator, grouping
  // and exponent allowed, white space around it ignored. None for anything
  // else, and for values too large to hold.
  std::optional<double> ParseNumber(std::string_view text) const;

  // The shortest text in the device's format that ParseNumber reads back as
  // exactly the same double, without grouping.
  std::string RoundTrip(double value) const;

  // The date-time that lies `ticks` (100 ns each) after midnight at the start
  // of 1 January of year 1, in the proleptic Gregorian calendar and without a
  // time zone: in the culture's default date-and-time text, or in a pattern.
  std::string DateTime(std::int64_t ticks) const;
  std::string DateTime(std::int64_t ticks, std::string_view pattern) const;

 private:
  struct Icu;

  const NumberFormat& numbers_;
  std::unique_ptr<Icu> icu_;
};

}  // namespace platform
