#pragma once

#include <string_view>

namespace rankserver {

// The server's log on standard error, one line per event with the time.
// Callers pass only texts that are safe to keep: no record ids (they are
// write keys), no passwords, no client-supplied text.
void LogLine(std::string_view level, std::string_view message);

}  // namespace rankserver
