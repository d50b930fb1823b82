/*
 * Builds JSON error answers as raw HTTP text and writes them to a socket without waiting.
 */
#include "http/RawAnswer.h"

#include <sys/socket.h>

namespace rankserver {

std::string JsonError(const std::string& message) { return R"({"error":")" + message + R"("})"; }

std::string RawAnswer(int status, const char* reason, const std::string& message) {
  const std::string body = JsonError(message);
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: "
         "close\r\n\r\n" +
         body;
}

// MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; a failed or partial send is
// neither retried nor reported.
void SendRaw(int socket, const std::string& answer) {
  [[maybe_unused]] const auto sent =
      send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace rankserver
