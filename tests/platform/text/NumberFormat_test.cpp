/*
 * Pins the exact text that number formatting gives for floats, doubles and integers in several
 * locales. The tables cover whole numbers with and without grouping, general notation with its
 * switch to an exponent, and plain integers. Later tests cover locale symbols, the fallback for
 * unknown ids and the reduction of system locale names to ids. Expected strings are compared
 * character by character, so invisible marks and the kind of minus sign count too.
 */
#include "platform/text/NumberFormat.h"

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// Shared by the F0 table and the General table for floats, where one locale or locale-neutral
// output makes a locale column needless.
struct FloatCase {
  float value;
  const char* expected;
};

// Rounding is shared by F0 and N0; values chosen for the 7-digit cut, halves
// (away from zero, not to even), negative zero and single rounding.
const FloatCase kWholeNumberCases[] = {
    {12345678.0f, "12345680"},
    {27.5f, "28"},
    {0.4f, "0"},
    {1e10f, "10000000000"},
    {15000000512.0f, "15000000000"},
    {-5.0f, "-5"},
    {999.0f, "999"},
    {0.0f, "0"},
    {-0.0f, "0"},
    {-0.4f, "0"},
    {0.5f, "1"},
    {1.5f, "2"},
    {2.5f, "3"},
    {-2.5f, "-3"},
    {0.49999997f, "0"},  // 7 digits would make it 0.5, but only one rounding is done
    {1234567.5f, "1234568"},
    {12345675.0f, "12345680"},  // a half at the 7th digit
    {12345674.0f, "12345670"},
    {FLT_MAX, "340282300000000000000000000000000000000"},
    {-FLT_MAX, "-340282300000000000000000000000000000000"},
    {FLT_TRUE_MIN, "0"},
    {kNan, "NaN"},
    {kInf, "Infinity"},
    {-kInf, "-Infinity"},
};

// F0 writes neither a group nor a decimal separator, so one table serves all three locales.
// 12345678 is first cut to seven significant digits, giving 12345680, with zeros filling the
// places that were cut.
TEST(NumberFormatTest, F0RoundsToSevenDigitsAndWholeNumbers) {
  for (const char* locale : {"en_US", "de_DE", "ja_JP"}) {
    const NumberFormat format(locale);
    for (const auto& c : kWholeNumberCases) {
      EXPECT_EQ(format.F0(c.value), c.expected) << locale << " " << c.value;
    }
  }
}

// Grouping has to follow rounding: 999.5 becomes 1000 and only then gains its separator, giving
// "1,000". A value that rounds to zero loses its sign, so -0.4 is "0".
TEST(NumberFormatTest, N0GroupsInThreesWithTheLocaleSeparator) {
  const struct {
    const char* locale;
    float value;
    const char* expected;
  } cases[] = {
      {"en_US", 12345678.0f, "12,345,680"},
      {"de_DE", 12345678.0f, "12.345.680"},
      {"ja_JP", 12345678.0f, "12,345,680"},
      {"en_US", 999.0f, "999"},
      {"de_DE", 999.0f, "999"},
      {"ja_JP", 999.0f, "999"},
      {"en_US", 1000.0f, "1,000"},
      {"de_DE", -1234567.0f, "-1.234.567"},
      {"en_US", 1e10f, "10,000,000,000"},
      {"en_US", 999.5f, "1,000"},
      {"de_DE", -0.4f, "0"},
      {"en_US", kNan, "NaN"},
      {"de_DE", -kInf, "-Infinity"},
      // Spanish data leaves four-digit numbers ungrouped and Hindi groups in
      // twos above the thousands; the HUD wants threes everywhere.
      {"es_ES", 1234.0f, "1.234"},
      {"hi_IN", 12345678.0f, "12,345,680"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberFormat(c.locale).N0(c.value), c.expected) << c.locale << " " << c.value;
  }
}

// Plain notation holds while the decimal exponent, taken after rounding, is from -4 to 6. So
// 1234567 stays plain and 10000000 becomes "1E+07", while 0.0001 stays plain and 0.00001 becomes
// "1E-05". Trailing zeros are dropped, and the exponent has a sign and at least two digits.
TEST(NumberFormatTest, GeneralWritesSevenDigitsPlainOrWithExponent) {
  const FloatCase cases[] = {
      {27.5f, "27.5"},
      {12345.0f, "12345"},
      {0.1f, "0.1"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {1234567.0f, "1234567"},
      {0.0001f, "0.0001"},  // just under 1E-04 as a float; the exponent is taken after rounding
      {0.00012345678f, "0.0001234568"},
      {123456.7f, "123456.7"},
      {-27.5f, "-27.5"},
      {0.3f, "0.3"},
      {12345678.0f, "1.234568E+07"},
      {10000000.0f, "1E+07"},
      {1e-05f, "1E-05"},
      {-1.5e-7f, "-1.5E-07"},
      {3.4e38f, "3.4E+38"},
      {FLT_MAX, "3.402823E+38"},
      {FLT_TRUE_MIN, "1.401298E-45"},
      {kNan, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  const NumberFormat format("en_US");
  for (const auto& c : cases) EXPECT_EQ(format.General(c.value), c.expected) << c.value;
}

// General changes the decimal separator but does not group: 1234567 has no dots in de_DE, unlike
// the N0 result.
TEST(NumberFormatTest, GeneralUsesTheLocaleDecimalSeparator) {
  const struct {
    const char* locale;
    float value;
    const char* expected;
  } cases[] = {
      {"de_DE", 27.5f, "27,5"},
      {"de_DE", 1234567.0f, "1234567"},
      {"de_DE", 12345678.0f, "1,234568E+07"},
      {"de_DE", -1e-05f, "-1E-05"},
      {"ja_JP", 27.5f, "27.5"},
      {"ja_JP", 12345678.0f, "1.234568E+07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberFormat(c.locale).General(c.value), c.expected) << c.locale << " " << c.value;
  }
}

// The upper limit for plain notation follows the requested digits: at 15 digits 999999999999999
// stays plain and 1e15 gets an exponent, and at 1 digit even 100 becomes "1E+02". Rounding can
// push a value over that limit, as 9999999.5 at 7 digits rounds to 10000000 and prints as "1E+07".
// Rounding must work on the stored binary value: 2.675 is held as slightly less than 2.675, so
// three digits give 2.67, while 0.125 is an exact half and goes up.
TEST(NumberFormatTest, GeneralForDoublesRoundsTheExactValue) {
  const struct {
    double value;
    int digits;
    const char* expected;
  } cases[] = {
      {0.1 + 0.2, 15, "0.3"},
      {0.1 + 0.2, 17, "0.30000000000000004"},
      {9999999.5, 7, "1E+07"},
      {999999999999999.0, 15, "999999999999999"},
      {1e15, 15, "1E+15"},
      {123456789012345678.0, 15, "1.23456789012346E+17"},
      {1.0 / 3, 15, "0.333333333333333"},
      {-2.0 / 3, 15, "-0.666666666666667"},
      {0.00001, 15, "1E-05"},
      {DBL_MAX, 15, "1.79769313486232E+308"},
      {DBL_TRUE_MIN, 15, "4.94065645841247E-324"},
      {0.125, 2, "0.13"},  // an exact half goes away from zero
      {-0.125, 2, "-0.13"},
      {100.0, 1, "1E+02"},
      {0.5, 0, "0.5"},                       // precision clamped to 1 digit
      {1.0 / 3, 40, "0.33333333333333331"},  // and to 17
      // These print as halves in shortest form but lie just below them.
      {2.675, 3, "2.67"},
      {2.000000000000005, 15, "2"},
      {9.999999999999995, 15, "9.99999999999999"},
      {1.000000000000005, 15, "1.00000000000001"},  // this one lies just above
      {std::numeric_limits<double>::quiet_NaN(), 15, "NaN"},
      {-std::numeric_limits<double>::infinity(), 15, "-Infinity"},
  };
  const NumberFormat format("en_US");
  for (const auto& c : cases) {
    EXPECT_EQ(format.General(c.value, c.digits), c.expected) << c.value << " at " << c.digits;
  }
}

// Unlike F0, Integer leaves out the Arabic left-to-right mark, so -1 is "-1" for ar_EG too. The
// int64_t minimum has no positive counterpart, so an implementation that negates before printing
// would overflow on it.
TEST(NumberFormatTest, IntegerIsPlainAsciiInEveryLocale) {
  const struct {
    int64_t value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {-1, "-1"},
      {1234567, "1234567"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const char* locale : {"en_US", "de_DE", "ja_JP", "ar_EG"}) {
    const NumberFormat format(locale);
    for (const auto& c : cases) EXPECT_EQ(format.Integer(c.value), c.expected) << locale;
  }
}

// Locales keep their own signs and separators, but digits stay ASCII even
// where the locale has its own, and the exponent is always "E".
TEST(NumberFormatTest, OtherLocalesKeepTheirSymbolsWithAsciiDigits) {
  const char* lrm = "\u200e";    // left-to-right mark Arabic data puts before signs
  const char* minus = "\u2212";  // Swedish minus sign
  const char* nbsp = "\u00a0";   // Swedish group separator
  const struct {
    const char* locale;
    // Owned strings, because the expected texts are joined from pieces at run time. Each join
    // needs a std::string operand, since two char pointers cannot be added.
    std::string f0;
    std::string n0;
    std::string general;
  } cases[] = {
      {"ar_EG", lrm + std::string("-1234"), "1,234,567",
       lrm + std::string("-1.234568E") + lrm + "+07"},
      {"sv_SE", minus + std::string("1234"), std::string("1") + nbsp + "234" + nbsp + "567",
       minus + std::string("1,234568E+07")},
  };
  for (const auto& c : cases) {
    const NumberFormat format(c.locale);
    EXPECT_EQ(format.F0(-1234.0f), c.f0) << c.locale;
    EXPECT_EQ(format.N0(1234567.0f), c.n0) << c.locale;
    // The Arabic mark comes before the exponent's sign as well as the leading one. The Swedish
    // minus replaces the leading sign, while the exponent keeps an ASCII plus.
    EXPECT_EQ(format.General(-12345678.0f), c.general) << c.locale;
  }
}

// The ids are a well-formed but unknown one, one with characters that do not belong in an id, and
// one of 300 letters. LocaleId must report the locale in use, not the one asked for.
TEST(NumberFormatTest, UnknownLocaleFallsBackToEnUs) {
  for (const std::string& id :
       {std::string("xx_YY"), std::string("not a locale!"), std::string(300, 'q')}) {
    const NumberFormat format(id);
    EXPECT_EQ(format.LocaleId(), "en_US") << id;
    EXPECT_EQ(format.N0(12345678.0f), "12,345,680") << id;
    EXPECT_EQ(format.General(27.5f), "27.5") << id;
  }
  // A known id must be kept, or a format that fell back every time would pass the loop above.
  EXPECT_EQ(NumberFormat("de_DE").LocaleId(), "de_DE");
}

// The name is cut at the first "." or "@", so "de_DE.UTF-8@euro" gives "de_DE". "C", "POSIX" and
// the empty name carry no language and map to en_US, also with an encoding attached, as in
// "C.UTF-8".
TEST(NumberFormatLocale, IdOfALocaleNameDropsEncodingAndModifier) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"ja_JP.UTF-8", "ja_JP"}, {"de_DE.UTF-8@euro", "de_DE"},
      {"de_DE@euro", "de_DE"},  {"fr_FR", "fr_FR"},
      {"C", "en_US"},           {"POSIX", "en_US"},
      {"C.UTF-8", "en_US"},     {"", "en_US"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberFormat::LocaleIdOf(c.name), c.expected) << c.name;
}

// Goes through the default constructor, which must give the same results as the fallback for
// unknown ids.
TEST(NumberFormatLocale, EmptyIdFormatsAsUnitedStatesEnglish) {
  const NumberFormat format;
  EXPECT_EQ(format.LocaleId(), "en_US");
  EXPECT_EQ(format.N0(12345678.0f), "12,345,680");
  EXPECT_EQ(format.General(27.5f), "27.5");
}

}  // namespace
}  // namespace platform
