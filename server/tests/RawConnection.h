#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace rankserver::testing {

// A TCP connection to a loopback server that sends exactly the bytes it is
// given, for requests no HTTP client would send. It may connect from any
// 127.x.y.z address, so one test can play many clients.
class RawConnection final {
 public:
  RawConnection(int port, const char* from = "127.0.0.1") {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    connected_ = socket_ >= 0 &&
                 bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                 connect(socket_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
  }
  ~RawConnection() {
    if (socket_ >= 0) close(socket_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return connected_; }

  // False once the server has closed or reset the connection.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const auto sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Everything the server sends until it closes or `wait` passes; with no
  // wait, what has arrived so far.
  std::string Read(std::chrono::milliseconds wait = std::chrono::seconds(30)) {
    std::string received;
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd ready{socket_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) break;
      char buffer[65536];
      const auto got = recv(socket_, buffer, sizeof buffer, 0);
      if (got <= 0) {
        closed_ = true;
        break;
      }
      received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
  }

  // Whether the last Read ended because the server closed the connection.
  bool Closed() const { return closed_; }

 private:
  int socket_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

// The statuses of the answers in what a server sent, in order.
inline std::vector<int> Statuses(std::string_view received) {
  std::vector<int> statuses;
  for (auto at = received.find("HTTP/1.1 "); at != std::string_view::npos;
       at = received.find("HTTP/1.1 ", at + 9)) {
    statuses.push_back(std::atoi(std::string(received.substr(at + 9, 3)).c_str()));
  }
  return statuses;
}

}  // namespace rankserver::testing
