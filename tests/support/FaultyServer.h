#pragma once

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/RefusingPort.h"

namespace testsupport {

// A ranking server on loopback that answers every request badly in one way:
// not at all (nothing listens), too late, with a server error, with bytes
// that are not JSON or JSON of the wrong shape, cut off half-way, without
// end, or a byte at a time. Tests of the game's remote store point it here
// to see that each fault ends in a clear failure, neither a hang nor a crash.
class FaultyServer {
 public:
  enum class Fault {
    Refuses,    // nothing listens: the connection is refused
    Sleeps,     // answers only after `delay`, past the client's time-out
    Status500,  // 500 with a JSON error
    Body,       // 200 with `body` as it is (garbage, broken or wrong-shaped JSON)
    CutOff,     // promises a body and hangs up after a few bytes of it
    Endless,    // a body of JSON white space that never ends
    Trickle,    // a byte every few milliseconds, each in time, never done
  };

  explicit FaultyServer(Fault fault, std::string body = {},
                        std::chrono::milliseconds delay = std::chrono::seconds(2))
      : fault_(fault), body_(std::move(body)), delay_(delay) {
    if (fault_ == Fault::Refuses) {
      refusing_.emplace();
      port_ = refusing_->Port();
      return;
    }
    const auto handler = [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      Answer(res);
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    server_.Put(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FaultyServer() {
    stopping_ = true;
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
  }
  FaultyServer(const FaultyServer&) = delete;
  FaultyServer& operator=(const FaultyServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Body bytes handed to clients so far.
  std::size_t BytesSent() const { return bytesSent_; }
  // Requests that reached the server so far.
  int Requests() const { return requests_; }

  // Far more than any client should read, small enough that a client
  // which reads it all does not take the machine's memory with it.
  static constexpr std::size_t kEndlessCap = std::size_t{256} << 20;

 private:
  // Sleeps up to `span`, waking early when the server stops.
  bool Pause(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (!stopping_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !stopping_;
  }

  void Answer(httplib::Response& res) {
    switch (fault_) {
      case Fault::Refuses: break;
      case Fault::Sleeps:
        Pause(delay_);
        res.set_content(R"({"error": "too late"})", "application/json");
        break;
      case Fault::Status500:
        res.status = 500;
        res.set_content(R"({"error": "internal error"})", "application/json");
        break;
      case Fault::Body: res.set_content(body_, "application/json"); break;
      case Fault::CutOff:
        res.set_content_provider(4096, "application/json",
                                 [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                                   static const std::string start = R"({"results": [)";
                                   sink.write(start.data(), start.size());
                                   bytesSent_ += start.size();
                                   return false;  // and hang up
                                 });
        break;
      case Fault::Endless:
        res.set_chunked_content_provider("application/json",
                                         [this](std::size_t, httplib::DataSink& sink) {
                                           static const std::string spaces(64 * 1024, ' ');
                                           if (stopping_ || bytesSent_ >= kEndlessCap) return false;
                                           if (!sink.write(spaces.data(), spaces.size()))
                                             return false;
                                           bytesSent_ += spaces.size();
                                           return true;
                                         });
        break;
      case Fault::Trickle:
        res.set_chunked_content_provider(
            "application/json", [this](std::size_t, httplib::DataSink& sink) {
              if (!Pause(std::chrono::milliseconds(20)) || !sink.write(" ", 1)) return false;
              ++bytesSent_;
              return true;
            });
        break;
    }
  }

  Fault fault_;
  std::string body_;
  std::chrono::milliseconds delay_;
  httplib::Server server_;
  std::optional<RefusingPort> refusing_;  // holds the port of Fault::Refuses
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> bytesSent_{0};
  std::atomic<int> requests_{0};
};

}  // namespace testsupport
