#include "store/RedisRankIndex.h"

#include <algorithm>
#include <charconv>

namespace rankserver {
namespace {

constexpr auto kTimeout = std::chrono::milliseconds(1000);
constexpr auto kPauseAfterFailure = std::chrono::milliseconds(200);
constexpr std::size_t kMembersPerScript = 500;

// KEYS: scores, versions. ARGV: seq, score, version, ... Sets a member only
// when its version is later than the one held.
constexpr const char* kApplyScript = R"(
local applied = 0
for i = 1, #ARGV, 3 do
  local held = redis.call('HGET', KEYS[2], ARGV[i])
  if not held or tonumber(held) < tonumber(ARGV[i + 2]) then
    redis.call('ZADD', KEYS[1], ARGV[i + 1], ARGV[i])
    redis.call('HSET', KEYS[2], ARGV[i], ARGV[i + 2])
    applied = applied + 1
  end
end
return applied)";

// KEYS: meta, scores. ARGV: the run id seen, the exclusive lower bound.
constexpr const char* kCountScript = R"(
if redis.call('HGET', KEYS[1], 'runid') ~= ARGV[1] then return -1 end
return redis.call('ZCOUNT', KEYS[2], ARGV[2], '+inf'))";

// KEYS: meta. The mark goes first: a Redis out of memory refuses the
// increment but never the deletion, and a script keeps what it did before
// an error.
constexpr const char* kInvalidateScript = R"(
redis.call('HDEL', KEYS[1], 'runid')
redis.call('HINCRBY', KEYS[1], 'epoch', 1)
return 1)";

// KEYS: meta. ARGV: the epoch seen before the catch-up, through, run id.
constexpr const char* kMarkWholeScript = R"(
if (redis.call('HGET', KEYS[1], 'epoch') or '0') ~= ARGV[1] then return 0 end
redis.call('HSET', KEYS[1], 'through', ARGV[2], 'runid', ARGV[3])
return 1)";

std::string Number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

std::string RunIdOf(const std::string& info) {
  constexpr std::string_view kField = "run_id:";
  const auto at = info.find(kField);
  if (at == std::string::npos) return {};
  const auto start = at + kField.size();
  return info.substr(start, info.find_first_of("\r\n", start) - start);
}

}  // namespace

// A connection with the scripts loaded and the run id of the Redis process
// it reached.
struct RedisRankIndex::Link {
  explicit Link(const RedisEndpoint& endpoint) : connection(endpoint, kTimeout) {
    if (!endpoint.password.empty() && connection.Command({"AUTH", endpoint.password}).IsError())
      throw RedisUnavailable{};
    auto replies = connection.Pipeline({{"INFO", "server"},
                                        {"SCRIPT", "LOAD", kApplyScript},
                                        {"SCRIPT", "LOAD", kCountScript},
                                        {"SCRIPT", "LOAD", kInvalidateScript},
                                        {"SCRIPT", "LOAD", kMarkWholeScript}});
    for (const auto& reply : replies)
      if (reply.IsError()) throw RedisUnavailable{};
    runId = RunIdOf(replies[0].Text());
    if (runId.empty()) throw RedisUnavailable{};
    apply = replies[1].Text();
    count = replies[2].Text();
    invalidate = replies[3].Text();
    markWhole = replies[4].Text();
  }

  // Runs a loaded script; an error reply counts as a failure.
  RedisReply Eval(const std::string& sha, std::vector<std::string> keys,
                  const std::vector<std::string>& args) {
    std::vector<std::string> command = {"EVALSHA", sha, std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    auto reply = connection.Command(command);
    // A script Redis no longer holds, or memory it lacks: try a new link.
    failed = failed || reply.IsError();
    if (reply.IsError()) throw RedisUnavailable{};
    return reply;
  }

  RedisConnection connection;
  bool failed = false;
  std::string runId;
  std::string apply, count, invalidate, markWhole;
};

// Borrows a link for one call; a failed one is dropped and Redis rests.
class RedisRankIndex::Lease final {
 public:
  explicit Lease(RedisRankIndex& index) : index_(index), link_(index.Take()) {}
  ~Lease() {
    if (link_) index_.Give(std::move(link_));
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  explicit operator bool() const { return link_ != nullptr; }
  Link* operator->() const { return link_.get(); }

 private:
  RedisRankIndex& index_;
  std::unique_ptr<Link> link_;
};

RedisRankIndex::RedisRankIndex(const RedisEndpoint& endpoint, std::string keyPrefix,
                               int maxConnections)
    : endpoint_(endpoint),
      scoresKey_(keyPrefix + "scores"),
      versionsKey_(keyPrefix + "versions"),
      metaKey_(keyPrefix + "meta"),
      links_(maxConnections) {}

RedisRankIndex::~RedisRankIndex() = default;

std::string RedisRankIndex::KeyPrefix(const std::string& database, const std::string& schema) {
  // The braces keep the three keys in one hash slot, should Redis be a cluster.
  return "solmea:{" + database + "." + schema + "}:hiscore:";
}

std::unique_ptr<RedisRankIndex::Link> RedisRankIndex::Take() {
  {
    std::lock_guard lock(downMutex_);
    if (std::chrono::steady_clock::now() < downUntil_) return nullptr;
  }
  try {
    return links_.Take([&] { return std::make_unique<Link>(endpoint_); });
  } catch (const RedisUnavailable&) {
    MarkDown();
    return nullptr;
  }
}

void RedisRankIndex::Give(std::unique_ptr<Link> link) {
  const bool broken = link->failed || link->connection.Broken();
  links_.Give(std::move(link), broken);
  if (broken) MarkDown();
}

void RedisRankIndex::MarkDown() {
  {
    std::lock_guard lock(downMutex_);
    downUntil_ = std::chrono::steady_clock::now() + kPauseAfterFailure;
  }
  // The idle links most likely reached the same failed process.
  links_.DropIdle();
  downLog_.Log(
      "error",
      "redis: unreachable or refusing; counts come from PostgreSQL until the index is whole");
}

bool RedisRankIndex::Apply(const std::vector<IndexEntry>& entries) {
  try {
    Lease link(*this);
    // A few hundred members per script: Redis serves no one else while
    // one runs, so a catch-up or an import must not hold it for long.
    for (std::size_t from = 0; link && from < entries.size(); from += kMembersPerScript) {
      std::vector<std::string> args;
      const auto to = std::min(entries.size(), from + kMembersPerScript);
      for (auto entry = entries.begin() + from; entry != entries.begin() + to; ++entry) {
        args.push_back(std::to_string(entry->seq));
        args.push_back(Number(entry->score));
        args.push_back(std::to_string(entry->version));
      }
      link->Eval(link->apply, {scoresKey_, versionsKey_}, args);
    }
    if (link || entries.empty()) return true;
  } catch (const RedisUnavailable&) {
  }
  ++misses_;
  return false;
}

std::optional<std::int64_t> RedisRankIndex::CountAbove(double x) {
  if (misses_.load() != invalidatedMisses_.load()) return std::nullopt;
  try {
    Lease link(*this);
    if (!link) return std::nullopt;
    const auto counted =
        link->Eval(link->count, {metaKey_, scoresKey_}, {link->runId, "(" + Number(x)});
    if (counted.Integer() < 0) return std::nullopt;
    return counted.Integer();
  } catch (const RedisUnavailable&) {
    return std::nullopt;
  }
}

std::optional<RedisRankIndex::State> RedisRankIndex::ReadState() {
  try {
    Lease link(*this);
    if (!link) return std::nullopt;
    const auto fields = link->connection.Command({"HMGET", metaKey_, "epoch", "through"});
    if (fields.IsError() || fields.Size() != 2) return std::nullopt;
    State state{link->runId, fields.Element(0).IsNil() ? "0" : fields.Element(0).Text(), {}};
    if (!fields.Element(1).IsNil()) state.through = std::stoll(fields.Element(1).Text());
    return state;
  } catch (const RedisUnavailable&) {
    return std::nullopt;
  }
}

bool RedisRankIndex::MarkWhole(const State& seen, std::int64_t through) {
  try {
    Lease link(*this);
    if (!link) return false;
    return link->Eval(link->markWhole, {metaKey_},
                      {seen.epoch, std::to_string(through), seen.runId})
               .Integer() == 1;
  } catch (const RedisUnavailable&) {
    return false;
  }
}

bool RedisRankIndex::InvalidateIfMissed() {
  const auto misses = misses_.load();
  if (misses == invalidatedMisses_.load()) return true;
  try {
    Lease link(*this);
    if (!link) return false;
    link->Eval(link->invalidate, {metaKey_}, {});
    invalidatedMisses_ = misses;
    return misses == misses_.load();
  } catch (const RedisUnavailable&) {
    return false;
  }
}

}  // namespace rankserver
