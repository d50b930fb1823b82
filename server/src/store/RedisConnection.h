#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace rankserver {

// Where Redis listens: unix:PATH, or redis://HOST[:PORT] (port 6379).
struct RedisEndpoint {
  std::string socketPath;  // set for unix:
  std::string host;
  int port = 6379;
  // Sent with AUTH on every new connection when set; never part of the
  // address text (a command line can be read by other users).
  std::string password;

  // nullopt when the text names neither form.
  static std::optional<RedisEndpoint> Parse(const std::string& text);
};

// One Redis reply, freed when it goes out of scope.
class RedisReply final {
 public:
  explicit RedisReply(redisReply* reply) : reply_(reply) {}
  ~RedisReply();
  RedisReply(RedisReply&& other) noexcept : reply_(other.reply_), owner_(other.owner_) {
    other.reply_ = nullptr;
  }
  RedisReply(const RedisReply&) = delete;
  RedisReply& operator=(const RedisReply&) = delete;

  bool IsError() const;
  bool IsNil() const;
  std::int64_t Integer() const;
  std::string Text() const;
  std::size_t Size() const;
  // An element of an array reply.
  RedisReply Element(std::size_t index) const;

 private:
  redisReply* reply_;
  bool owner_ = true;
  RedisReply(redisReply* reply, bool owner) : reply_(reply), owner_(owner) {}
};

// A failure to reach Redis or a reply it could not give.
struct RedisUnavailable {};

// One blocking connection (hiredis), with time-outs so that a Redis that
// stops answering costs a request a bounded wait. Commands go as argument
// vectors: no value is ever put into command text.
class RedisConnection final {
 public:
  RedisConnection(const RedisEndpoint& endpoint, std::chrono::milliseconds timeout);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  bool Broken() const { return broken_; }
  // Throws RedisUnavailable when the connection fails (it is then broken).
  RedisReply Command(const std::vector<std::string>& args);
  // Sends all, then reads every reply in order: one round trip for many.
  std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);

 private:
  RedisReply Read();

  redisContext* context_ = nullptr;
  bool broken_ = false;
};

}  // namespace rankserver
