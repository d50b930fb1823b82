#pragma once

#include <string>

namespace rankserver {

// The front's own messages are plain ASCII without quotes: no escaping.
std::string JsonError(const std::string& message);

// An answer written straight to a socket that libmicrohttpd does not serve
// (turned away) or no longer waits on (overdue, refused): a whole answer
// that closes the connection.
std::string RawAnswer(int status, const char* reason, const std::string& message);

// It fits in any socket buffer, so one send that does not wait is enough.
void SendRaw(int socket, const std::string& answer);

}  // namespace rankserver
