/*
 * Wraps hiredis's blocking calls so that a failed connection becomes a RedisUnavailable exception
 * and replies are freed by their owner. Append formats commands into the context's output buffer;
 * Read then sends what is waiting there and blocks for one reply. After a failed read the
 * connection stays broken and refuses further commands, so its user has to make a new one.
 */
#include "store/RedisConnection.h"

#include <hiredis/hiredis.h>

#include <charconv>

namespace rankserver {
namespace {

// 1500 ms becomes 1 s and 500000 us, as tv_usec must stay below a million.
timeval AsTimeval(std::chrono::milliseconds time) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(time.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((time.count() % 1000) * 1000);
  return tv;
}

// hiredis copies the arguments into its buffer, so the pointer arrays need to live just for this
// call. Explicit lengths let a value hold zero bytes.
void Append(redisContext* context, const std::vector<std::string>& args) {
  std::vector<const char*> values;
  std::vector<std::size_t> lengths;
  for (const auto& arg : args) {
    values.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  redisAppendCommandArgv(context, static_cast<int>(args.size()), values.data(), lengths.data());
}

}  // namespace

std::optional<RedisEndpoint> RedisEndpoint::Parse(const std::string& text) {
  RedisEndpoint endpoint;
  if (text.starts_with("unix:")) {
    endpoint.socketPath = text.substr(5);
    if (endpoint.socketPath.empty()) return std::nullopt;
    return endpoint;
  }
  constexpr std::string_view kScheme = "redis://";
  if (!text.starts_with(kScheme)) return std::nullopt;
  std::string rest = text.substr(kScheme.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  const auto colon = rest.rfind(':');
  if (colon != std::string::npos) {
    const auto* end = rest.data() + rest.size();
    int port = 0;
    const auto [stop, error] = std::from_chars(rest.data() + colon + 1, end, port);
    // Parsing stops at the first non-digit, so 70a fails on stop != end, and an empty port fails
    // on the error.
    if (error != std::errc() || stop != end || port < 1 || port > 65535) return std::nullopt;
    endpoint.port = port;
    rest.resize(colon);
  }
  if (rest.empty() || rest.find_first_of("/@?") != std::string::npos) return std::nullopt;
  endpoint.host = rest;
  return endpoint;
}

RedisReply::~RedisReply() {
  // An array's elements are freed with the array, and a moved-from reply holds null.
  if (reply_ && owner_) freeReplyObject(reply_);
}

bool RedisReply::IsError() const { return reply_->type == REDIS_REPLY_ERROR; }
bool RedisReply::IsNil() const { return reply_->type == REDIS_REPLY_NIL; }
std::int64_t RedisReply::Integer() const { return reply_->integer; }
std::string RedisReply::Text() const {
  return reply_->str ? std::string(reply_->str, reply_->len) : std::string();
}
std::size_t RedisReply::Size() const {
  return reply_->type == REDIS_REPLY_ARRAY ? reply_->elements : 0;
}
// The element owns nothing: the array reply must outlive it, and index must be below Size().
RedisReply RedisReply::Element(std::size_t index) const {
  return RedisReply(reply_->element[index], false);
}

RedisConnection::RedisConnection(const RedisEndpoint& endpoint, std::chrono::milliseconds timeout) {
  const auto tv = AsTimeval(timeout);
  context_ = endpoint.socketPath.empty()
                 ? redisConnectWithTimeout(endpoint.host.c_str(), endpoint.port, tv)
                 : redisConnectUnixWithTimeout(endpoint.socketPath.c_str(), tv);
  // A destructor does not run when its constructor throws, so the context is freed here.
  if (!context_ || context_->err || redisSetTimeout(context_, tv) != REDIS_OK) {
    if (context_) redisFree(context_);
    context_ = nullptr;
    throw RedisUnavailable{};
  }
}

RedisConnection::~RedisConnection() {
  if (context_) redisFree(context_);
}

// An error reply from Redis is returned like any other, so callers have to test IsError.
RedisReply RedisConnection::Read() {
  void* reply = nullptr;
  if (redisGetReply(context_, &reply) != REDIS_OK || !reply) {
    broken_ = true;
    throw RedisUnavailable{};
  }
  return RedisReply(static_cast<redisReply*>(reply));
}

RedisReply RedisConnection::Command(const std::vector<std::string>& args) {
  if (broken_) throw RedisUnavailable{};
  Append(context_, args);
  return Read();
}

std::vector<RedisReply> RedisConnection::Pipeline(
    const std::vector<std::vector<std::string>>& commands) {
  if (broken_) throw RedisUnavailable{};
  for (const auto& args : commands) Append(context_, args);
  std::vector<RedisReply> replies;
  // One reply must be read per command, or a later command would receive an earlier one's answer.
  for (std::size_t i = 0; i < commands.size(); ++i) replies.push_back(Read());
  return replies;
}

}  // namespace rankserver
