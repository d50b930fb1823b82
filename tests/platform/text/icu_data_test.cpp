// ICU's data as the build links it (cut down to what the game opens, see
// cmake/Icu.cmake and web/icu-data.txt): every item the game asks for must
// be there, since a missing one falls back to root's quietly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/LineBreaker.h"
#include "platform/text/NumberFormat.h"

namespace platform {
namespace {

struct LocaleCase {
  const char* localeId;
  const char* grouped;  // N0(1234567)
  const char* general;  // General(-1234.5f)
};

// A desktop's number locale, whatever its language: the game's own two and
// the locales the tests use, then (on the desktop, whose data keeps every
// locale's formats) others no list names.
const LocaleCase kLocales[] = {
    {"ja_JP", "1,234,567", "-1234.5"},           {"en_US", "1,234,567", "-1234.5"},
    {"de_DE", "1.234.567", "-1234,5"},           {"sv_SE", "1\u00a0234\u00a0567", "\u22121234,5"},
#ifndef __EMSCRIPTEN__
    {"it_IT", "1.234.567", "-1234,5"},           {"pt_BR", "1.234.567", "-1234,5"},
    {"de_CH", "1\u2019234\u2019567", "-1234.5"},
#endif
};

TEST(IcuData, EveryLocaleFormatsNumbersWithItsOwnData) {
  for (const LocaleCase& c : kLocales) {
    SCOPED_TRACE(c.localeId);
    const NumberFormat format(c.localeId);
    EXPECT_EQ(format.LocaleId(), c.localeId) << "no fallback to another locale's data";
    EXPECT_EQ(format.N0(1234567.0f), c.grouped);
    EXPECT_EQ(format.General(-1234.5f), c.general);
  }
}

// Where lines may start, by the rules of each language.
std::vector<std::int32_t> Breaks(LineBreakRules rules, const std::u16string& text) {
  LineBreaker breaker(rules);
  breaker.Reset(text);
  std::vector<std::int32_t> breaks;
  for (std::int32_t at = breaker.Next(); at >= 0; at = breaker.Next()) breaks.push_back(at);
  return breaks;
}

TEST(IcuData, LinesBreakByEachLanguagesRules) {
  // No line starts with 。 or a small kana, nor ends with an opening bracket.
  EXPECT_EQ(Breaks(LineBreakRules::Japanese, u"ソルメア。「ィ攻撃」"),
            (std::vector<std::int32_t>{1, 2, 3, 5, 7, 8, 10}));
  EXPECT_EQ(Breaks(LineBreakRules::Words, u"a well-known hero"),
            (std::vector<std::int32_t>{2, 7, 13, 17}));
}

}  // namespace
}  // namespace platform
