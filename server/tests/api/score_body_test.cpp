#include "api/ScoreBody.h"

#include <gtest/gtest.h>

#include <string>

namespace rankserver {
namespace {

struct FormCase {
  const char* score;  // as written in the body
  bool accepted;
};

// Scores are whole numbers, told by how the number is written: the game
// writes 1234 or 1234.0, and no written fraction or exponent passes, even
// one whose value is whole (1e3) or rounds to a whole double.
TEST(ScoreBody, OnlyWholeNumbersPassWhateverTheirValue) {
  const FormCase cases[] = {
      {"0", true},
      {"1234", true},
      {"1234.0", true},
      {"1234.000", true},
      {"999999999999999", true},
      {"999999999999999.0", true},
      {"0.0", true},
      {"123.456", false},
      {"5e-324", false},
      {"1e3", false},
      {"1E3", false},
      {"1.0e3", false},
      {"12.0E+2", false},
      {"1234.0000000000001", false},
      {"0.5", false},
      {"-0.0", true},                   // the value 0, as the game never writes but may be read
      {"99999999999999999999", false},  // whole, but out of range
  };
  for (const auto& c : cases) {
    const std::string text = std::string(R"({"name":"Miona","score":)") + c.score + "}";
    const auto parsed = ParseScoreBody(text, 32);
    EXPECT_EQ(parsed.body.has_value(), c.accepted) << c.score << ": " << parsed.error;
    if (!c.accepted && std::string(c.score).find_first_of(".eE") != std::string::npos) {
      EXPECT_NE(parsed.error.find("whole number"), std::string::npos) << c.score;
    }
  }
}

}  // namespace
}  // namespace rankserver
