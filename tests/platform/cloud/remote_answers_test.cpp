// What the remote store makes of answers that no honest server sends: they
// come from the network, so each must end in a plain error, never in a
// value the game would trust. The inputs of the fuzzing corpus that found
// these are kept in fuzz/corpus/remote_answer/.
#include "platform/cloud/RemoteAnswers.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

httplib::Result Answer(int status, std::string body, std::string retryAfter = "") {
  auto response = std::make_unique<httplib::Response>();
  response->status = status;
  response->body = std::move(body);
  if (!retryAfter.empty()) response->set_header("Retry-After", retryAfter);
  return httplib::Result(std::move(response), httplib::Error::Success);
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
    const CountAnswer answer = ReadCountAnswer(Answer(200, c.body));
    EXPECT_EQ(!answer.error, c.readable) << c.body;
    EXPECT_EQ(answer.count, c.count) << c.body;
    if (answer.error) {
      EXPECT_EQ(answer.error->kind, CloudError::Kind::Unavailable) << c.body;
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
    const SaveAnswer answer =
        ReadSaveAnswer(Answer(429, R"({"error": "too many requests"})", c.retryAfter), true);
    ASSERT_TRUE(answer.error) << c.retryAfter;
    EXPECT_EQ(answer.error->kind, CloudError::Kind::Unavailable);
    EXPECT_EQ(answer.error->message, c.message);
  }
}

TEST(RemoteAnswers, TheServersOwnMessageIsShortAndPrintable) {
  const std::string noisy = "bad\n\x1b[31mname" + std::string(300, 'x');
  const FindAnswer answer =
      ReadListAnswer(Answer(400, nlohmann::json{{"error", noisy}}.dump()), "HiScore");
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->kind, CloudError::Kind::Refused);
  EXPECT_EQ(answer.error->message.rfind("HTTP 400: bad??[31mnamexx", 0), 0u)
      << answer.error->message;
  EXPECT_LE(answer.error->message.size(), std::string("HTTP 400: ").size() + 200);
}

}  // namespace
}  // namespace platform
