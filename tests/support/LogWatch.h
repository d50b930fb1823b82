#pragma once

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace testsupport {

// Every test runs with the log watched: an error-level line fails the test
// unless the test said it expects one, so a fault that only logs is not
// missed. A test whose path logs an error on purpose (a server that fails,
// a reply that cannot be read) holds one of these while it does.
class ExpectErrorLines {
 public:
  ExpectErrorLines();
  ~ExpectErrorLines();
  ExpectErrorLines(const ExpectErrorLines&) = delete;
  ExpectErrorLines& operator=(const ExpectErrorLines&) = delete;
};

struct LoggedLine {
  platform::LogLevel level;
  std::string message;
};

// The lines the running test has logged so far, at or above the threshold.
std::vector<LoggedLine> LoggedLines();

}  // namespace testsupport
