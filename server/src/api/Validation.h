#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rankserver {

// The highest score a record may hold; scores are finite and at least 0.
inline constexpr double kMaxScore = 999999999999999.0;

// The checks every value from a client passes before it reaches the store.
// Each returns none when the value is acceptable, else a message for the
// client that never repeats the value itself (it may be neither valid UTF-8
// nor short).
std::optional<std::string> CheckName(std::string_view name, int maxNameLength);
std::optional<std::string> CheckScore(double score);

// 32 lowercase hexadecimal characters, as the store makes them.
bool IsObjectId(std::string_view text);

// The number of code points when text is well-formed UTF-8 (no overlong
// forms, no surrogates, nothing above U+10FFFF), else none.
std::optional<std::size_t> CountCodePoints(std::string_view text);

}  // namespace rankserver
