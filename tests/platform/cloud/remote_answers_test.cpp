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
