/*
 * Formats and parses numbers and formats date-times through ICU, using the locale id of the
 * NumberFormat it is given. The constructor builds the objects that are reused between calls,
 * while custom number and date patterns get a fresh formatter on each call. When ICU fails, the
 * formatting methods fall back to plainer text, and ParseNumber returns nothing.
 */
#include "platform/text/CultureFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <unicode/datefmt.h>
#include <unicode/decimfmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>

#include "platform/core/Log.h"
#include "platform/core/StdCompat.h"

namespace platform {
namespace {

// Milliseconds from 0001-01-01T00:00 to the Unix epoch, which ICU counts from.
constexpr double YearOneToEpochMs = 62135596800000.0;
constexpr std::int64_t TicksPerMs = 10000;

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::UnicodeString FromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

// The locale with ASCII digits, as NumberFormat writes them.
icu::Locale LatinDigits(const std::string& localeId) {
  icu::Locale locale(localeId.c_str());
  UErrorCode status = U_ZERO_ERROR;
  locale.setKeywordValue("numbers", "latn", status);
  return locale;
}

// Turns ticks since year 1 into ICU's milliseconds since 1970: 621355968000000000 ticks become
// 62135596800000 ms, which gives 0. Any int64_t divided by 10000 stays below 2^53, so the double
// holds it exactly.
UDate ToUDate(std::int64_t ticks) {
  // Whole milliseconds are what ICU shows; the sub-millisecond rest is dropped.
  return static_cast<double>(ticks / TicksPerMs) - YearOneToEpochMs;
}

// An empty pattern selects the locale's short date with medium time. Returns null when ICU cannot
// build the format or its calendar, and callers must check for that.
std::unique_ptr<icu::DateFormat> MakeDateFormat(const icu::Locale& locale,
                                                std::string_view pattern) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateFormat> format;
  if (pattern.empty())
    format.reset(icu::DateFormat::createDateTimeInstance(icu::DateFormat::kShort,
                                                         icu::DateFormat::kMedium, locale));
  else
    format = std::make_unique<icu::SimpleDateFormat>(FromUtf8(pattern), locale, status);
  if (!format || U_FAILURE(status)) return nullptr;

  // A duration counted from year 1 is no moment anywhere: no time zone, and
  // the Gregorian calendar all the way back rather than Julian before 1582.
  auto calendar =
      std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), locale, status);
  if (U_FAILURE(status)) return nullptr;
  calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
  if (U_FAILURE(status)) return nullptr;
  // The format takes ownership, hence release(). The new calendar also brings its GMT zone,
  // replacing the zone the format was created with.
  format->adoptCalendar(calendar.release());
  return format;
}

}  // namespace

// parser and defaultDateTime may be null after a failed construction, so each use tests them
// first.
struct CultureFormat::Icu {
  icu::Locale locale;
  icu::number::LocalizedNumberFormatter roundTrip;
  std::unique_ptr<icu::NumberFormat> parser;
  std::unique_ptr<icu::DateFormat> defaultDateTime;
};

// Keeps a reference to numbers, which must therefore outlive this object.
CultureFormat::CultureFormat(const NumberFormat& numbers)
    : numbers_(numbers), icu_(std::make_unique<Icu>()) {
  icu_->locale = LatinDigits(numbers.LocaleId());
  icu_->roundTrip = icu::number::NumberFormatter::withLocale(icu_->locale)
                        .grouping(UNUM_GROUPING_OFF)
                        .precision(icu::number::Precision::unlimited());
  UErrorCode status = U_ZERO_ERROR;
  icu_->parser.reset(icu::NumberFormat::createInstance(icu_->locale, UNUM_DECIMAL, status));
  if (U_FAILURE(status)) {
    icu_->parser.reset();
    LogError("CultureFormat: ICU number parsing unavailable, no number text can be read");
  }
  icu_->defaultDateTime = MakeDateFormat(icu_->locale, {});
}

// Defined here because deleting icu_ needs the complete Icu type, which the header only declares.
CultureFormat::~CultureFormat() = default;

std::string CultureFormat::Pattern(double value, std::string_view pattern) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(icu_->locale, status);
  icu::DecimalFormat format(FromUtf8(pattern), symbols, status);
  // One test covers both constructors above, since ICU calls pass an earlier failure in status
  // along.
  if (U_FAILURE(status)) return numbers_.General(value, 15);
  // ICU's default is half-even, which would turn 2.5 under the pattern "0" into "2" instead of
  // "3".
  format.setRoundingMode(icu::DecimalFormat::kRoundHalfUp);
  icu::UnicodeString out;
  format.format(value, out);
  return ToUtf8(out);
}

std::optional<double> CultureFormat::ParseNumber(std::string_view text) const {
  if (!icu_->parser) return std::nullopt;
  icu::UnicodeString number = FromUtf8(text);
  // Surrounding white space is allowed, but ICU would stop at it.
  std::int32_t begin = 0, end = number.length();
  while (begin < end && u_isUWhiteSpace(number.char32At(begin)))
    begin = number.moveIndex32(begin, 1);
  while (end > begin && u_isUWhiteSpace(number.char32At(number.moveIndex32(end, -1))))
    end = number.moveIndex32(end, -1);
  // Empty or all-blank text ends here, as the two indices have met.
  if (begin == end) return std::nullopt;
  number = icu::UnicodeString(number, begin, end - begin);

  icu::Formattable result;
  icu::ParsePosition position(0);
  icu_->parser->parse(number, result, position);
  // parse stops quietly at the first character it cannot use, so "12abc" would read as 12;
  // requiring the index to reach the end rejects it.
  if (position.getErrorIndex() >= 0 || position.getIndex() != number.length()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // Whole numbers may come back as integers, which this overload converts to double. The finite
  // check then drops overflow such as 1E999.
  const double value = result.getDouble(status);
  if (U_FAILURE(status) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Gets the digits from to_chars and lets ICU only localize them: 0.1 stays "0.1", or "0,1" where
// the comma is the decimal separator. The formatter has unlimited precision, so it does not round
// again.
std::string CultureFormat::RoundTrip(double value) const {
  if (!std::isfinite(value)) return numbers_.General(value, 17);
  char buffer[32];
  const auto end = compat::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString out =
      icu_->roundTrip
          .formatDecimal(icu::StringPiece(buffer, static_cast<std::int32_t>(end - buffer)), status)
          .toString(status);
  // 17 significant digits still tell any two doubles apart, though the text may be longer than the
  // shortest one.
  if (U_FAILURE(status)) return numbers_.General(value, 17);
  return ToUtf8(out);
}

std::string CultureFormat::DateTime(std::int64_t ticks) const {
  // Without a default format the raw tick count is shown.
  if (!icu_->defaultDateTime) return numbers_.Integer(ticks);
  icu::UnicodeString out;
  icu_->defaultDateTime->format(ToUDate(ticks), out);
  return ToUtf8(out);
}

// With "mm:ss", 900000000 ticks are 90 seconds past midnight and give "01:30". An unusable pattern
// falls back to the default text.
std::string CultureFormat::DateTime(std::int64_t ticks, std::string_view pattern) const {
  auto format = MakeDateFormat(icu_->locale, pattern);
  if (!format) return DateTime(ticks);
  icu::UnicodeString out;
  format->format(ToUDate(ticks), out);
  return ToUtf8(out);
}

}  // namespace platform
