#pragma once

#include <string>
#include <string_view>

namespace rankserver {

// The server's log on standard error, one line per event with the time.
// Callers pass only texts that are safe to keep: no record ids (they are
// write keys), no passwords, no client-supplied text. Texts from elsewhere
// (a database's error messages) may hold line breaks and other controls:
// they are escaped, so every event stays one line.
void LogLine(std::string_view level, std::string_view message);

// The text with control characters (C0, DEL, C1) written as \n, \t, \r or
// \xNN / \u00NN, and backslashes doubled.
std::string EscapeControls(std::string_view text);

}  // namespace rankserver
