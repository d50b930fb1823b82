#include "api/TransferApi.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <thread>

#include "api/JsonReply.h"
#include "api/TransferSecrets.h"
#include "api/Validation.h"

namespace rankserver {
namespace {

using nlohmann::json;

constexpr const char* kSaves = "/v1/saves";
constexpr const char* kRestore = "/v1/saves/restore";
// A short password written down beside the code: long enough not to be
// guessed in five tries, short enough to type on a phone.
constexpr std::size_t kMinPassword = 4;
constexpr std::size_t kMaxPassword = 32;

std::int64_t UnixSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The body as an object with exactly these keys (and perhaps the one
// optional key), or none.
std::optional<json> ObjectWithKeys(const std::string& body, std::initializer_list<const char*> keys,
                                   const char* optional = nullptr) {
  auto parsed = json::parse(body, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  const std::size_t extra = optional && parsed.contains(optional) ? 1 : 0;
  if (parsed.size() != keys.size() + extra) return std::nullopt;
  for (const char* key : keys)
    if (!parsed.contains(key)) return std::nullopt;
  return parsed;
}

const std::string* TextOf(const json& body, const char* key) {
  const auto& value = body.at(key);
  return value.is_string() ? value.get_ptr<const std::string*>() : nullptr;
}

std::optional<std::string> CheckPassword(const std::string* password) {
  if (!password) return "password must be a text";
  const auto length = CountCodePoints(*password);
  if (!length) return "password must be valid UTF-8";
  if (*length < kMinPassword || *length > kMaxPassword)
    return "password must be " + std::to_string(kMinPassword) + " to " +
           std::to_string(kMaxPassword) + " characters";
  return std::nullopt;
}

}  // namespace

TransferApi::TransferApi(TransferStore& store, TransferLimits limits, Clock clock,
                         FailedTries::Clock triesClock, VerifiedApi* verified)
    : store_(store),
      limits_(limits),
      verified_(verified),
      clock_(clock ? std::move(clock) : Clock(UnixSeconds)),
      failures_(limits.maxFailuresPerAddress, limits.failureWindow, std::move(triesClock)),
      hashing_(std::clamp<std::ptrdiff_t>(std::thread::hardware_concurrency(), 1, 1024)),
      decoyHash_(TransferSecrets::HashPassword("not a password of anyone")) {}

bool TransferApi::Owns(const std::string& path) { return path == kSaves || path == kRestore; }

std::vector<std::pair<std::string, std::size_t>> TransferApi::LargerBodies() const {
  return {{kSaves, limits_.maxBodyBytes}};
}

HttpAnswer TransferApi::Handle(const HttpRequest& request) {
  if (request.method != "POST") return Refuse(405, "use POST");
  if (!request.query.empty()) return Refuse(400, "unknown query parameter");
  try {
    return request.path == kSaves ? Make(request) : Restore(request);
  } catch (const StoreError& error) {
    // The store's messages name tables, never a bound value.
    log_.Log("error", std::string("transfer: ") + error.what());
    return Refuse(503, "the store is unavailable; try again later");
  } catch (const std::bad_alloc&) {
    log_.Log("error", "transfer: no memory for a password hash");
    return Refuse(503, "the server is busy; try again later");
  }
}

HttpAnswer TransferApi::Make(const HttpRequest& request) {
  if (request.body.size() > limits_.maxBodyBytes)
    return Refuse(
        413, "the save is too large (at most " + std::to_string(limits_.maxBodyBytes) + " bytes)");
  const auto body = ObjectWithKeys(request.body, {"password", "save"}, "journal");
  if (!body)
    return Refuse(400, "the body must be {\"password\": ..., \"save\": {...}, \"journal\"?}");
  const auto* password = TextOf(*body, "password");
  if (auto problem = CheckPassword(password)) return Refuse(400, *problem);
  if (!body->at("save").is_object()) return Refuse(400, "save must be an object");
  std::string carried;
  std::optional<std::uint64_t> replayed;
  if (verified_) {
    // The install's journal replays first, so what the code carries is the
    // server's own progress at the save that goes with it.
    const auto journal = body->find("journal");
    auto carry = verified_->Carry(request, journal == body->end() ? nullptr : &*journal);
    if (carry.refusal) return std::move(*carry.refusal);
    carried = std::move(carry.carried);
    replayed = carry.replayed;
  }

  const std::int64_t now = clock_();
  // Old codes go as new ones come: the table holds only the last thirty days.
  store_.RemoveExpired(now);
  TransferEntry entry;
  entry.passwordHash = HashPassword(*password);
  entry.save = body->at("save").dump();
  entry.expiresAt = now + limits_.lifetime.count();
  entry.carried = std::move(carried);
  std::string code;
  do {
    code = TransferSecrets::NewCode();
    entry.codeHash = TransferSecrets::HashCode(*TransferSecrets::NormaliseCode(code));
  } while (!store_.Put(entry));
  const auto days = std::chrono::duration_cast<std::chrono::hours>(limits_.lifetime).count() / 24;
  json answer{{"code", code}, {"expiresInDays", days}};
  if (replayed) answer["replayed"] = *replayed;
  return Reply(201, answer);
}

HttpAnswer TransferApi::Restore(const HttpRequest& request) {
  const auto body = ObjectWithKeys(request.body, {"code", "password"});
  if (!body) return Refuse(400, "the body must be {\"code\": ..., \"password\": ...}");
  const auto* typedCode = TextOf(*body, "code");
  const auto* password = TextOf(*body, "password");
  if (!typedCode || !password) return Refuse(400, "code and password must be texts");
  if (const int seconds = failures_.BlockedFor(request.clientAddress); seconds > 0) {
    auto answer =
        Refuse(429, "too many failed restores; try again in " + std::to_string(seconds) + " s");
    answer.headers.emplace_back("Retry-After", std::to_string(seconds));
    return answer;
  }
  const std::int64_t now = clock_();
  const auto code = TransferSecrets::NormaliseCode(*typedCode);
  const auto passwordHash =
      code ? store_.BeginTry(TransferSecrets::HashCode(*code), now, limits_.maxTriesPerCode)
           : std::nullopt;
  // The decoy's check keeps an unknown code as slow to refuse as a known one.
  const bool matches = PasswordMatches(passwordHash.value_or(decoyHash_), *password);
  if (!passwordHash || !matches) return Refusal(request.clientAddress);
  const auto spent = store_.Spend(TransferSecrets::HashCode(*code), now);
  if (!spent) return Refusal(request.clientAddress);
  auto values = json::parse(spent->save, nullptr, false);
  if (values.is_discarded()) throw StoreError("a kept save is not JSON");
  json answer{{"save", std::move(values)}};
  if (verified_ && !spent->carried.empty()) {
    if (auto install = verified_->TakeOver(spent->carried)) {
      answer["install"] = std::move(*install);
    } else {
      log_.Log("error", "transfer: a code's carried progress cannot be read");
    }
  }
  return Reply(200, answer);
}

HttpAnswer TransferApi::Refusal(const std::string& clientAddress) {
  failures_.Note(clientAddress);
  return Refuse(403,
                "this code and password restore nothing: the code may be mistyped, used, "
                "expired or locked after too many tries");
}

template <class Hash>
auto TransferApi::OneOfFewHashes(Hash&& hash) {
  hashing_.acquire();
  struct Release {
    std::counting_semaphore<1024>& semaphore;
    ~Release() { semaphore.release(); }
  } release{hashing_};
  return hash();
}

std::string TransferApi::HashPassword(const std::string& password) {
  return OneOfFewHashes([&] { return TransferSecrets::HashPassword(password); });
}

bool TransferApi::PasswordMatches(const std::string& hash, const std::string& password) {
  return OneOfFewHashes([&] { return TransferSecrets::PasswordMatches(hash, password); });
}

}  // namespace rankserver
