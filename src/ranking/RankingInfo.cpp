#include "ranking/RankingInfo.h"

#include <charconv>

#include "platform/core/Log.h"
#include "ranking/NumberScore.h"
#include "ranking/TimeScore.h"

namespace ranking {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A signed 64-bit decimal integer, white space around it allowed.
std::optional<std::int64_t> ParseTicks(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but no plus.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::shared_ptr<const IScore> RankingInfo::BuildScore(
    const std::string& scoreText, const platform::CultureFormat& culture) const {
  switch (Type) {
    case ScoreType::Time:
      if (auto ticks = ParseTicks(scoreText))
        return std::make_shared<TimeScore>(Ticks(*ticks), CustomFormat, culture);
      break;
    case ScoreType::Number:
      if (auto number = culture.ParseNumber(scoreText))
        return std::make_shared<NumberScore>(*number, CustomFormat, culture);
      break;
    default: return nullptr;
  }
  platform::LogWarning("不正なデータが渡されました。[" + scoreText + "]");
  return nullptr;
}

}  // namespace ranking
