// The ranking server's handling of one HTTP request, with no socket: the
// input is the raw request, served by httplib's own request reader and the
// API's routes over a SQLite store in a temporary folder. Paths, queries,
// headers and JSON bodies all come from the input. The text {id} in it
// stands for the id of the last record created, so that updates and finds
// can reach a record that exists.
//
// Besides not crashing: every answer is JSON, every refusal says why in
// "error", and nothing fails as a store failure (503) or an unexpected
// exception (500), which would mean a check let a bad value through.
#include <httplib.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "OpenStore.h"
#include "RankingApi.h"
#include "RateLimiter.h"
#include "ServerSettings.h"
#include "support/TempDir.h"

namespace {

// A connection that reads the request from memory and keeps what is written.
class MemoryStream final : public httplib::Stream {
 public:
  explicit MemoryStream(std::string_view request) : request_(request) {}

  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, request_.size() - position_);
    std::memcpy(ptr, request_.data() + position_, n);
    position_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    written_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8480;
  }
  socket_t socket() const override { return INVALID_SOCKET; }

  const std::string& Written() const { return written_; }

 private:
  std::string_view request_;
  size_t position_ = 0;
  std::string written_;
};

// httplib's server with a way in that takes a stream instead of a socket.
class MemoryServer final : public httplib::Server {
 public:
  std::string Serve(std::string_view request) {
    MemoryStream stream(request);
    bool closed = false;
    process_request(stream, /*close_connection=*/true, closed, {});
    return stream.Written();
  }
};

struct Api {
  Api()
      : store(rankserver::OpenStore("sqlite:" + (folder.Path() / "ranking.db").string())),
        limiter(1'000'000),  // counted, but never reached within a run
        api(*store, limiter, rankserver::ServerSettings{}) {
    api.Install(server);
  }
  testsupport::TempDir folder{"solmea-fuzz", testsupport::TempDir::Place::InMemory};
  std::unique_ptr<rankserver::ScoreStore> store;
  rankserver::RateLimiter limiter;
  rankserver::RankingApi api;
  MemoryServer server;
  std::string lastId = "0123456789abcdef0123456789abcdef";
};

bool IsHead(std::string_view request) {
  const auto method = request.find_first_not_of(" \t");
  if (method == std::string_view::npos) return false;
  request.remove_prefix(method);
  return request.starts_with("HEAD") &&
         (request.size() == 4 || std::isspace(static_cast<unsigned char>(request[4])));
}

void CheckAnswer(const std::string& request, const std::string& answer, std::string& lastId) {
  if (answer.empty()) return;  // no request line could be read: httplib just closes
  const auto check = [&answer](bool condition) {
    if (condition) return;
    std::fprintf(stderr, "unexpected answer:\n%s\n", answer.c_str());
    std::abort();
  };
  check(answer.starts_with("HTTP/1.1 ") && answer.size() >= 12);
  const int status = std::atoi(answer.substr(9, 3).c_str());
  check(status != 500 && status != 503);
  const auto headEnd = answer.find("\r\n\r\n");
  check(headEnd != std::string::npos);
  const std::string body = answer.substr(headEnd + 4);
  // httplib sends the head of a GET's answer without its body to HEAD, even
  // one whose request line it could not read. It trims spaces and tabs off
  // the method, so "   HEAD /" is a HEAD too.
  if (IsHead(request)) return;
  const auto json = nlohmann::json::parse(body, nullptr, false);
  check(json.is_object());
  if (status >= 400) check(json.contains("error") && json["error"].is_string());
  if (status == 201) lastId = json.at("objectId").get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Api api;
  std::string request(reinterpret_cast<const char*>(data), size);
  for (auto at = request.find("{id}"); at != std::string::npos; at = request.find("{id}", at))
    request.replace(at, 4, api.lastId);
  CheckAnswer(request, api.server.Serve(request), api.lastId);
  return 0;
}
