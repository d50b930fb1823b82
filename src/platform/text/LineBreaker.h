#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace platform {

// Which rules decide where a line may end.
enum class LineBreakRules {
  // Words: lines end at spaces and after hyphens. Plain labels use this.
  Words,
  // Japanese: no line starts with a closing bracket, a small kana, a
  // prolonged sound mark or 。、！？, and none ends with an opening bracket.
  Japanese,
};

// The places where a text may be broken into lines, from ICU's line-break
// iterator (the Japanese rules are ICU's strict rules for "ja"). It reads the
// caller's text in place and keeps nothing between texts, so feeding it a
// text allocates nothing. Not for use from two threads at once.
class LineBreaker {
 public:
  explicit LineBreaker(LineBreakRules rules);
  ~LineBreaker();
  LineBreaker(const LineBreaker&) = delete;
  LineBreaker& operator=(const LineBreaker&) = delete;

  // Starts on a text that must stay alive while Next is called.
  void Reset(std::u16string_view text);
  // The next unit index at which a line may start, after the previous one;
  // the text's length last, then -1.
  std::int32_t Next();

 private:
  std::unique_ptr<icu::BreakIterator> iterator_;
  std::u16string_view text_;
  bool done_ = true;
};

}  // namespace platform
