/*
 * Checks culture-dependent text for numbers and dates: custom patterns, parsing, round-trip output
 * and tick counts shown as dates. Each case builds a number format for a locale and a culture
 * format on top of it, then compares exact strings or values. Parsing and RoundTrip are tested as
 * a pair, because text written for a locale must read back under that same locale.
 */
#include "platform/text/CultureFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace platform {
namespace {

// One culture per locale, as the engine makes it.
struct Culture {
  explicit Culture(const std::string& localeId) : numbers(localeId), culture(numbers) {}
  // Must stay declared before culture: members are initialised in declaration order, and culture
  // is constructed from numbers.
  NumberFormat numbers;
  CultureFormat culture;
};

// The comma and dot in a pattern are placeholders, not output: "#,##0.00" turns 1234.5 into
// "1.234,50" for de_DE.
TEST(CultureFormat, CustomNumericPatternsUseTheLocaleSeparators) {
  struct Case {
    const char* locale;
    double value;
    const char* pattern;
    const char* expected;
  };
  for (const Case& c : {
           Case{"en_US", 1234.5, "#,##0.00", "1,234.50"},
           Case{"de_DE", 1234.5, "#,##0.00", "1.234,50"},
           Case{"en_US", 1234567.0, "#,##0", "1,234,567"},
           Case{"en_US", 0.125, "0.00", "0.13"},  // halves away from zero, not to even
           Case{"en_US", 2.5, "0", "3"},
           Case{"en_US", -2.5, "0", "-3"},
           Case{"en_US", 7.0, "000", "007"},
       }) {
    Culture culture(c.locale);
    EXPECT_EQ(culture.culture.Pattern(c.value, c.pattern), c.expected)
        << c.locale << " " << c.value << " " << c.pattern;
  }
}

// Outer blanks and group separators are accepted, but the whole text has to be a number, so
// "12abc" gives nothing instead of 12. Empty text gives nullopt, which stays distinct from a
// parsed 0.
TEST(CultureFormat, ParsesNumbersInTheDeviceFormatOnly) {
  struct Case {
    const char* locale;
    const char* text;
    std::optional<double> expected;
  };
  const std::optional<double> none;
  for (const Case& c : {
           Case{"en_US", "123456", 123456.0},
           Case{"en_US", " 1,234.5 ", 1234.5},
           Case{"en_US", "-3", -3.0},
           Case{"en_US", "1E+15", 1e15},
           Case{"en_US", "2.5e-3", 0.0025},
           Case{"de_DE", "1.234,5", 1234.5},
           Case{"en_US", "abc", none},
           Case{"en_US", "", none},
           Case{"en_US", "   ", none},
           Case{"en_US", "12abc", none},
           Case{"en_US", "1e400", none},  // too large to hold
           Case{"en_US", "NaN", none},
       }) {
    Culture culture(c.locale);
    EXPECT_EQ(culture.culture.ParseNumber(c.text), c.expected) << c.locale << " [" << c.text << "]";
  }
}

// The comparison is exact, so RoundTrip must write enough digits for each value. 0.1f widened to
// double is not the double 0.1, and shortening it to "0.1" would fail here.
TEST(CultureFormat, RoundTripTextReadsBackAsTheSameDouble) {
  const double values[] = {0.0,
                           123456.0,
                           1234.5,
                           static_cast<double>(0.1f),
                           999999999999999.0,
                           999999986991104.0,
                           1e-7,
                           std::numeric_limits<double>::max()};
  for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
    Culture culture(locale);
    for (double value : values) {
      const std::string text = culture.culture.RoundTrip(value);
      EXPECT_EQ(culture.culture.ParseNumber(text), value) << locale << " " << text;
    }
  }
  EXPECT_EQ(Culture("en_US").culture.RoundTrip(1234.5), "1234.5");
  EXPECT_EQ(Culture("de_DE").culture.RoundTrip(1234.5), "1234,5");
}

TEST(CultureFormat, DurationsFromYearOneAsDateTimes) {
  Culture culture("en_US");
  // Ticks of 100 ns: 10,000,000 to the second, times 60.
  constexpr std::int64_t kMinute = 600000000;
  EXPECT_EQ(culture.culture.DateTime(kMinute, "mm:ss"), "01:00");
  EXPECT_EQ(culture.culture.DateTime(kMinute * 61 + 2 * 10000000, "HH:mm:ss"), "01:01:02");
  // No time zone and no Julian calendar: the first day of year 1 stays itself.
  EXPECT_EQ(culture.culture.DateTime(0, "yyyy-MM-dd HH:mm"), "0001-01-01 00:00");
  // 1 March 2024: the proleptic Gregorian day count from year 1.
  constexpr std::int64_t kDay = kMinute * 60 * 24;
  // 2023 full years give 2023 * 365 + 490 leap days = 738885; January and February 2024 add 31 +
  // 29, making 738945. Day 0 is 1 January of year 1, so no further day is added.
  EXPECT_EQ(culture.culture.DateTime(738945 * kDay, "yyyy-MM-dd"), "2024-03-01");
  // ICU's own default for the culture, a narrow space before the AM mark included.
  EXPECT_EQ(culture.culture.DateTime(kMinute), "1/1/01, 12:01:00\u202FAM");
}

}  // namespace
}  // namespace platform
