/*
 * Checks the rules a record must pass before it is stored, and the form of object ids. One helper
 * builds the rules for a score class, another builds a record from a name and a score of either
 * kind, and a table of records is run through Check. Check gives back nothing for an accepted
 * record and a message for a refused one. Missing and unknown keys are tested apart from the
 * table, because the helper always sets exactly the two known keys.
 */
#include "platform/cloud/CloudRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace platform {
namespace {

CloudRules ScoreRules() {
  // The text limit counts characters, not bytes, as the kana case shows. The number bounds are
  // inclusive: 0 and 999999999999999 pass, while -1 and 1e15 fail.
  CloudRules rules;
  rules.AddClass("HiScore", {{"name", CloudFieldRule::Kind::Text, 32},
                             {"score", CloudFieldRule::Kind::Number, 0, 0.0, 999999999999999.0}});
  return rules;
}

CloudObject Record(CloudValue name, CloudValue score, const std::string& className = "HiScore") {
  CloudObject object(className);
  // The value is a variant, and visiting it hands Set the plain string or number it holds. Neither
  // field is tied to a kind, so a case can put a number into the name.
  std::visit([&](auto v) { object.Set("name", v); }, name);
  std::visit([&](auto v) { object.Set("score", v); }, score);
  return object;
}

TEST(CloudRules, AcceptOnlyWhatTheServerWouldKeep) {
  const CloudRules rules = ScoreRules();
  struct Case {
    const char* what;
    CloudObject object;
    bool accepted;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string name32(32, 'a');
  std::string kana32;
  // Each kana takes three bytes in UTF-8, so 32 of them make 96 bytes.
  for (int i = 0; i < 32; ++i) kana32 += "ミ";
  Case cases[] = {
      {"a plain record", Record(std::string("ミオナ"), 5000.0), true},
      {"32 ASCII letters", Record(name32, 0.0), true},
      {"32 kana (96 bytes)", Record(kana32, 1.0), true},
      {"the largest score", Record(std::string("a"), 999999999999999.0), true},
      {"33 letters", Record(name32 + "b", 1.0), false},
      {"an empty name", Record(std::string(""), 1.0), false},
      {"a line break", Record(std::string("a\nb"), 1.0), false},
      {"DEL", Record(std::string("a\x7f"), 1.0), false},
      {"a C1 control", Record(std::string("a\xc2\x85"), 1.0), false},
      {"a lone continuation byte", Record(std::string("a\x80"), 1.0), false},
      {"an overlong slash", Record(std::string("\xc0\xaf"), 1.0), false},
      {"a surrogate", Record(std::string("\xed\xa0\x80"), 1.0), false},
      {"a cut sequence", Record(std::string("\xe3\x83"), 1.0), false},
      {"NaN", Record(std::string("a"), nan), false},
      {"infinity", Record(std::string("a"), std::numeric_limits<double>::infinity()), false},
      {"a negative score", Record(std::string("a"), -1.0), false},
      {"a huge score", Record(std::string("a"), 1e15), false},
      {"a text score", Record(std::string("a"), std::string("5")), false},
      {"a number name", Record(5.0, 5.0), false},
      {"another class", Record(std::string("a"), 1.0, "Other"), false},
  };
  // An empty result means accepted, hence the negation.
  for (const Case& c : cases) EXPECT_EQ(!rules.Check(c.object), c.accepted) << c.what;

  CloudObject missing("HiScore");
  missing.Set("name", std::string("a"));
  EXPECT_NE(rules.Check(missing)->find("\"score\" is missing"), std::string::npos);
  CloudObject extra = Record(std::string("a"), 1.0);
  extra.Set("admin", std::string("yes"));
  EXPECT_NE(rules.Check(extra)->find("unknown key \"admin\""), std::string::npos);
}

TEST(CloudRules, IdsAre128RandomBitsInLowercaseHex) {
  // With 128 random bits a repeat among 100 ids is practically impossible, so a smaller set would
  // point to a broken generator.
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string id = NewObjectId();
    EXPECT_TRUE(IsObjectIdForm(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
  // In order: empty, 31 digits, capitals, a letter beyond f, 33 digits, and text shaped like a
  // path or SQL.
  for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789ABCDEF0123456789abcdef",
                          "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0",
                          "../../etc/passwd", "' OR 1=1 --"})
    EXPECT_FALSE(IsObjectIdForm(bad)) << bad;
}

}  // namespace
}  // namespace platform
