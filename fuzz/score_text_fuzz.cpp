// The score texts of a ranking board: a stored text rebuilt into a score
// (numbers in the device's format, durations as tick counts), shown in the
// board's pattern and written back for the store.
//
// Input: a first line of two characters, the board's kind ('n' a number,
// 't' a duration, anything else another kind) and the locale (a digit that
// picks one of kLocales); a second line, the board's pattern (empty: none);
// the rest is the stored text. A score must rebuild as the very same score
// from the text the game reads it back through.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/text/CultureFormat.h"
#include "platform/text/NumberFormat.h"
#include "ranking/RankingInfo.h"

namespace {

// Separators, digit sets and scripts of several kinds.
constexpr const char* kLocales[] = {"en_US", "ja_JP", "de_DE", "fr_FR", "ar_EG",
                                    "hi_IN", "fa_IR", "ru_RU", "de_CH", "xx_YY"};
constexpr std::size_t kLocaleCount = sizeof kLocales / sizeof kLocales[0];

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Culture {
  explicit Culture(const char* locale) : numbers(locale), culture(numbers) {}
  platform::NumberFormat numbers;
  platform::CultureFormat culture;
};

// Built once per locale: ICU's formatters take far longer to make than to use.
const platform::CultureFormat& CultureOf(std::size_t index) {
  static std::unique_ptr<Culture> cultures[kLocaleCount];
  if (!cultures[index]) cultures[index] = std::make_unique<Culture>(kLocales[index]);
  return cultures[index]->culture;
}

std::string_view TakeLine(std::string_view& text) {
  const auto end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::SetLogThreshold(platform::LogLevel::Error);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view head = TakeLine(input);
  const std::string_view pattern = TakeLine(input);
  const std::string text(input);

  ranking::RankingInfo board;
  const char kind = head.empty() ? 'n' : head[0];
  board.Type = kind == 'n'   ? ranking::ScoreType::Number
               : kind == 't' ? ranking::ScoreType::Time
                             : static_cast<ranking::ScoreType>(static_cast<unsigned char>(kind));
  if (!pattern.empty()) board.CustomFormat = std::string(pattern);
  const std::size_t locale =
      head.size() > 1 ? static_cast<unsigned char>(head[1]) % kLocaleCount : 0;
  const platform::CultureFormat& culture = CultureOf(locale);

  const auto score = board.BuildScore(text, culture);
  if (!score) return 0;
  Check(score->Type() == board.Type);
  score->TextForDisplay();
  // The store keeps numbers; the board reads one back through its shortest
  // text, and a duration through its text for saving.
  const bool number = board.Type == ranking::ScoreType::Number;
  const auto rebuilt =
      board.BuildScore(number ? culture.RoundTrip(score->Value()) : score->TextForSave(), culture);
  Check(rebuilt != nullptr && rebuilt->Value() == score->Value());
  return 0;
}
