#include "api/Validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rankserver {
namespace {

struct NameCase {
  const char* label;
  std::string name;
  int maxLength;
  std::optional<std::string> error;
};

TEST(Validation, NamesAreCheckedForFormLengthAndControls) {
  const std::optional<std::string> ok;
  const std::optional<std::string> kInvisible =
      "\"name\" contains an invisible or format character";
  const NameCase cases[] = {
      {"plain", "Miona", 32, ok},
      {"Japanese counts code points, not bytes", "名無し", 3, ok},
      {"four-byte character", "\xF0\x9F\x8E\xAE", 1, ok},
      {"exactly the limit", std::string(32, 'a'), 32, ok},
      {"one past the limit", std::string(33, 'a'), 32, "\"name\" is longer than 32 characters"},
      {"limit counts characters", "あいう", 2, "\"name\" is longer than 2 characters"},
      {"empty", "", 32, "\"name\" is empty"},
      {"stray continuation byte", "a\x80", 32, "\"name\" is not valid UTF-8"},
      {"truncated sequence", "\xE3\x81", 32, "\"name\" is not valid UTF-8"},
      {"overlong slash", "\xC0\xAF", 32, "\"name\" is not valid UTF-8"},
      {"encoded surrogate", "\xED\xA0\x80", 32, "\"name\" is not valid UTF-8"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 32, "\"name\" is not valid UTF-8"},
      {"invalid lead byte", "\xFF", 32, "\"name\" is not valid UTF-8"},
      {"NUL inside", std::string("a\0b", 3), 32, "\"name\" contains a control character"},
      {"newline", "a\nb", 32, "\"name\" contains a control character"},
      {"DEL", "a\x7F", 32, "\"name\" contains a control character"},
      {"C1 control", "a\xC2\x85", 32, "\"name\" contains a control character"},
      {"spaces around a name", " Miona ", 32, ok},
      {"a name with an inner space", "Miona Sol", 32, ok},
      {"right-to-left override",
       "\xE2\x80\xAE"
       "evil"
       "\xE2\x80\xAC",
       32, kInvisible},
      {"zero-width spaces alone", "\xE2\x80\x8B\xE2\x80\x8B", 32, kInvisible},
      {"zero-width joiner inside",
       "a\xE2\x80\x8D"
       "b",
       32, kInvisible},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "a",
       32, kInvisible},
      {"tag character", "a\xF3\xA0\x80\x81", 32, kInvisible},
      {"noncharacter U+FFFF", "a\xEF\xBF\xBF", 32, kInvisible},
      {"noncharacter U+FDD0", "\xEF\xB7\x90", 32, kInvisible},
      {"noncharacter U+10FFFF", "\xF4\x8F\xBF\xBF", 32, kInvisible},
      {"three spaces", "   ", 32, "\"name\" is blank"},
      {"ideographic space and no-break space", "\xE3\x80\x80\xC2\xA0", 32, "\"name\" is blank"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckName(c.name, c.maxLength), c.error) << c.label;
  }
}

TEST(Validation, ScoresAreFiniteAndInRange) {
  const auto inf = std::numeric_limits<double>::infinity();
  const struct {
    double score;
    bool ok;
  } cases[] = {
      {0, true},     {-0.0, true},  {1234.5, true},   {999999999999999.0, true},
      {1e15, false}, {-1, false},   {-1e-300, false}, {std::nan(""), false},
      {inf, false},  {-inf, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!CheckScore(c.score).has_value(), c.ok) << c.score;
  }
}

TEST(Validation, ObjectIdsAre32LowercaseHexCharacters) {
  EXPECT_TRUE(IsObjectId("0123456789abcdef0123456789abcdef"));
  for (const char* bad :
       {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
        "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcdeg",
        "' OR 1=1 --aaaaaaaaaaaaaaaaaaaaaa", "../../../../../../../etc/passwd"}) {
    EXPECT_FALSE(IsObjectId(bad)) << bad;
  }
}

}  // namespace
}  // namespace rankserver
