// What the remote store makes of answers that no honest server sends: they
// come from the network, so each must end in a plain error, never in a
// value the game would trust. The inputs of the fuzzing corpus that found
// these are kept in fuzz/corpus/remote_answer/.
#include "platform/cloud/RemoteAnswers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

remote::Answer Answer(int status, std::string body, std::string retryAfter = "") {
  return remote::Answer{std::nullopt, status, std::move(body), std::move(retryAfter)};
}

TEST(RemoteAnswers, CountsTheApiCannotHoldAreUnreadable) {
  struct Case {
    const char* body;
    bool readable;
    std::int64_t count;
  };
  for (const Case& c : {
           Case{R"({"count": 0})", true, 0},
           Case{R"({"count": 9223372036854775807})", true, 9223372036854775807},
           Case{R"({"count": 9223372036854775808})", false, 0},
           Case{R"({"count": 18446744073709551615})", false, 0},
           Case{R"({"count": -1})", false, 0},
           Case{R"({"count": 2.5})", false, 0},
       }) {
    std::int64_t count = 0;
    const auto error = remote::ReadCount(Answer(200, c.body), count);
    EXPECT_EQ(!error, c.readable) << c.body;
    if (error) {
      EXPECT_EQ(error->kind, CloudError::Kind::Unavailable) << c.body;
    } else {
      EXPECT_EQ(count, c.count) << c.body;
    }
  }
}

// Rows only as the API promises them: a name of 1 to 32 characters without
// controls, a finite score from 0 to 999999999999999. Anything else (a
// server's flood of a name, ESC and BEL, 1e300) fails the whole answer.
TEST(RemoteAnswers, RowsOutsideWhatTheApiPromisesAreUnreadable) {
  struct Case {
    nlohmann::json name;
    nlohmann::json score;
    bool readable;
  };
  const std::string longest(32, 'x');
  for (const auto& c : {
           Case{"ミオナ", 0, true},
           Case{longest, 999999999999999.0, true},
           Case{"\u202Eevil", 5, true},  // readable; the board neutralises it
           Case{longest + "x", 5, false},
           Case{std::string(100007, 'x'), 5, false},
           Case{"", 5, false},
           Case{"bell", 5, false},
           Case{"[2J", 5, false},
           Case{"nextline", 5, false},
           Case{"a", 1e300, false},
           Case{"a", 1000000000000000.0, false},
           Case{"a", -1, false},
           Case{"a", "5", false},
           Case{5, 5, false},
       }) {
    SCOPED_TRACE(c.name.dump().substr(0, 40) + " " + c.score.dump());
    const auto row = nlohmann::json{{"name", c.name}, {"score", c.score}};
    std::vector<CloudObject> rows;
    const auto listed = remote::ReadRows(
        Answer(200, nlohmann::json{{"results", {row, {{"name", "b"}, {"score", 1}}}}}.dump()),
        "HiScore", 30, rows);
    EXPECT_EQ(!listed, c.readable);
    EXPECT_EQ(rows.size(), c.readable ? 2u : 0u);

    const std::string id = "0123456789abcdef0123456789abcdef";
    auto record = row;
    record["objectId"] = id;
    std::vector<CloudObject> found;
    const auto read = remote::ReadRecord(Answer(200, record.dump()), "HiScore", id, found);
    EXPECT_EQ(!read, c.readable);
    if (read) {
      EXPECT_EQ(read->kind, CloudError::Kind::Unavailable);
    }
  }
}

TEST(RemoteAnswers, ABusyServerIsRetriedAfterWholeSecondsOnly) {
  struct Case {
    const char* retryAfter;
    const char* message;
  };
  for (const Case& c : {
           Case{"7", "the ranking server is busy; try again in 7 s"},
           Case{"", "the ranking server is busy; try again in a while"},
           Case{"soon\x01\x1b[2J", "the ranking server is busy; try again in a while"},
           Case{"-1", "the ranking server is busy; try again in a while"},
           Case{"12345678901234567890", "the ranking server is busy; try again in a while"},
       }) {
    std::string saved;
    const auto error = remote::ReadSaved(
        Answer(429, R"({"error": "too many requests"})", c.retryAfter), std::nullopt, saved);
    ASSERT_TRUE(error) << c.retryAfter;
    EXPECT_EQ(error->kind, CloudError::Kind::Unavailable);
    EXPECT_EQ(error->message, c.message);
  }
}

TEST(RemoteAnswers, TheServersOwnMessageIsShortAndPrintable) {
  const std::string noisy = "bad\n\x1b[31mname" + std::string(300, 'x');
  std::vector<CloudObject> found;
  const auto error =
      remote::ReadRows(Answer(400, nlohmann::json{{"error", noisy}}.dump()), "HiScore", 30, found);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, CloudError::Kind::Refused);
  EXPECT_EQ(error->message.rfind("HTTP 400: bad??[31mnamexx", 0), 0u) << error->message;
  EXPECT_LE(error->message.size(), std::string("HTTP 400: ").size() + 200);
}

TEST(RemoteAnswers, AMessageCutShortEndsBetweenLetters) {
  // 199 bytes of ASCII and then a three-byte letter across the cut at 200.
  const std::string long_ = std::string(199, 'a') + "名前";
  std::vector<CloudObject> found;
  const auto error =
      remote::ReadRows(Answer(400, nlohmann::json{{"error", long_}}.dump()), "HiScore", 30, found);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->message, "HTTP 400: " + std::string(199, 'a'));
}

}  // namespace
}  // namespace platform
