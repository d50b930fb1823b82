#include "platform/cloud/RemoteCloudStore.h"

#include <httplib.h>

#include <charconv>
#include <cmath>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/cloud/CloudRules.h"
#include "platform/cloud/RemoteAnswers.h"
#include "platform/core/StdCompat.h"

namespace platform {
namespace {

// The key the server sorts and counts by.
constexpr std::string_view ScoreKey = "score";
constexpr std::int32_t MaxListLimit = 100;
// How long after a failed request new ones fail with it unsent.
constexpr std::chrono::seconds DeadServerGrace{1};

const std::regex& UrlPattern() {
  static const std::regex pattern(
      R"(^(https?://(?:[A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(?::[0-9]{1,5})?)((?:/[A-Za-z0-9._~-]+)*)/?$)");
  return pattern;
}

bool IsClassName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

std::string NumberText(double value) {
  char buffer[32];
  return std::string(buffer, compat::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

CloudError Refused(std::string message) { return {CloudError::Kind::Refused, std::move(message)}; }
CloudError Unavailable(std::string message) {
  return {CloudError::Kind::Unavailable, std::move(message)};
}

bool IsScoreQuery(const CloudCondition& condition) {
  return condition.key == ScoreKey && condition.op == CloudCondition::Op::GreaterThan &&
         std::holds_alternative<double>(condition.value) &&
         std::isfinite(std::get<double>(condition.value));
}

}  // namespace

bool RemoteCloudStore::IsServerUrl(const std::string& url) {
  std::smatch parts;
  if (!std::regex_match(url, parts, UrlPattern())) return false;
  // The base path is joined to every request path: no climbing out of it.
  const std::string base = parts[2].str() + "/";
  return base.find("/./") == std::string::npos && base.find("/../") == std::string::npos;
}

RemoteCloudStore::RemoteCloudStore(Settings settings) : settings_(std::move(settings)) {
  std::smatch parts;
  if (!IsServerUrl(settings_.url) || !std::regex_match(settings_.url, parts, UrlPattern()))
    throw std::invalid_argument("the ranking server address must look like http://host:port");
  origin_ = parts[1].str();
  basePath_ = parts[2].str();
  worker_ = std::thread([this] { Work(); });
}

RemoteCloudStore::~RemoteCloudStore() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A request in flight is cut rather than waited for: closing the game
  // must not wait on a server that dribbles or never answers.
  {
    std::lock_guard lock(watchMutex_);
    closing_ = true;
  }
  watchWake_.notify_all();
  worker_.join();
}

void RemoteCloudStore::Enqueue(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({++lastQueued_, std::move(job)});
  }
  wake_.notify_one();
}

void RemoteCloudStore::Work() {
  httplib::Client client(origin_);
  const auto seconds = [](std::chrono::milliseconds ms) {
    return std::make_pair(static_cast<time_t>(ms.count() / 1000),
                          static_cast<time_t>(ms.count() % 1000 * 1000));
  };
  auto [connectSeconds, connectMicros] = seconds(settings_.timeouts.connect);
  auto [readSeconds, readMicros] = seconds(settings_.timeouts.read);
  client.set_connection_timeout(connectSeconds, connectMicros);
  client.set_read_timeout(readSeconds, readMicros);
  client.set_write_timeout(readSeconds, readMicros);
  client.set_keep_alive(true);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  client.enable_server_certificate_verification(true);
#endif
  std::thread watchdog([this, &client] { Watch(client); });
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      running_ = false;
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) break;
      job = std::move(jobs_.front().run);
      current_ = jobs_.front().number;
      jobs_.pop_front();
      running_ = true;
    }
    job(client);
  }
  {
    std::lock_guard lock(watchMutex_);
    watchEnds_ = true;
  }
  watchWake_.notify_all();
  watchdog.join();
}

void RemoteCloudStore::Watch(httplib::Client& client) {
  std::unique_lock lock(watchMutex_);
  while (!watchEnds_) {
    if (inFlight_ && !cut_ && (closing_ || std::chrono::steady_clock::now() >= deadline_)) {
      cut_ = true;
      // Under the lock, so it cannot reach a later request. It shuts the
      // socket down, which the request's read or write then notices.
      client.stop();
    } else if (inFlight_ && !cut_) {
      watchWake_.wait_until(lock, deadline_);
    } else {
      watchWake_.wait(lock);
    }
  }
}

remote::Answer RemoteCloudStore::Exchange(httplib::Client& client, const char* method,
                                          const std::string& path, const std::string& body) {
  httplib::Request request;
  request.method = method;
  request.path = path;
  if (!body.empty()) {
    request.body = body;
    request.set_header("Content-Type", "application/json");
  }
  remote::Answer answer;
  {
    std::lock_guard lock(mutex_);
    if (deadServer_ &&
        (current_ <= failThrough_ || std::chrono::steady_clock::now() < deadUntil_)) {
      answer.failure = deadServer_;
      return answer;
    }
  }
  bool tooLong = false;
  request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t,
                                 std::uint64_t) {
    if (answer.body.size() + length > remote::MaxAnswerBytes) {
      tooLong = true;
      return false;  // and the request ends, cancelled
    }
    answer.body.append(data, length);
    return true;
  };
  {
    std::lock_guard lock(watchMutex_);
    inFlight_ = true;
    cut_ = false;
    deadline_ = std::chrono::steady_clock::now() + settings_.timeouts.request;
  }
  watchWake_.notify_all();
  httplib::Result result = client.send(request);
  bool cut = false;
  {
    std::lock_guard lock(watchMutex_);
    inFlight_ = false;
    cut = cut_;
  }
  if (tooLong) {
    answer.failure = Unavailable("the ranking server sent an answer too long to be one of ours");
  } else if (cut) {
    answer.failure = Unavailable("the ranking server took too long to answer");
  } else if (!result) {
    answer.failure = Unavailable("the ranking server cannot be reached (" +
                                 httplib::to_string(result.error()) + ")");
  } else {
    answer.status = result->status;
    answer.retryAfter = result->get_header_value("Retry-After");
  }
  if (answer.failure) answer.body.clear();
  {
    // What waits now waited on the same server; an answer shows it is back.
    std::lock_guard lock(mutex_);
    if (cut || !result) {
      failThrough_ = lastQueued_;
      deadUntil_ = std::chrono::steady_clock::now() + DeadServerGrace;
      deadServer_ = answer.failure;
    } else {
      deadServer_.reset();
    }
  }
  return answer;
}

bool RemoteCloudStore::Working() const {
  std::lock_guard lock(mutex_);
  return running_ || !jobs_.empty();
}

void RemoteCloudStore::Count(const CloudQuery& query, CountDone done) {
  if (!IsClassName(query.className) || query.conditions.size() != 1 ||
      !IsScoreQuery(query.conditions[0]) || query.sort) {
    Post([done = std::move(done)] { done(Refused("the ranking server cannot count that"), 0); });
    return;
  }
  const std::string path =
      basePath_ + "/v1/classes/" + query.className +
      "/count?scoreGreaterThan=" + NumberText(std::get<double>(query.conditions[0].value));
  Enqueue([this, path, done = std::move(done)](httplib::Client& client) mutable {
    std::int64_t count = 0;
    const std::optional<CloudError> error = remote::ReadCount(Exchange(client, "GET", path), count);
    Post([done = std::move(done), error, count] { done(error, error ? 0 : count); });
  });
}

void RemoteCloudStore::Find(const CloudQuery& query, FindDone done) {
  const bool byId = query.conditions.size() == 1 && query.conditions[0].key == CloudObject::IdKey &&
                    query.conditions[0].op == CloudCondition::Op::EqualTo &&
                    std::holds_alternative<std::string>(query.conditions[0].value) && !query.sort;
  const bool list = query.conditions.empty() && (!query.sort || query.sort->key == ScoreKey) &&
                    query.limit >= 0 && query.limit <= MaxListLimit;
  if (!IsClassName(query.className) || (!byId && !list)) {
    Post([done = std::move(done)] { done(Refused("the ranking server cannot find that"), {}); });
    return;
  }
  const std::string classPath = basePath_ + "/v1/classes/" + query.className + "/objects";
  const std::string className = query.className;
  const auto deliver = [this](FindDone& done, std::optional<CloudError> error,
                              std::vector<CloudObject> found) {
    Post([done = std::move(done), error, found = std::move(found)]() mutable {
      done(error, std::move(found));
    });
  };
  if (byId) {
    const std::string& id = std::get<std::string>(query.conditions[0].value);
    // No record has an id of another form: nothing to ask.
    if (!IsObjectIdForm(id)) {
      Post([done = std::move(done)] { done(std::nullopt, {}); });
      return;
    }
    Enqueue([this, id, path = classPath + "/" + id, className, deliver,
             done = std::move(done)](httplib::Client& client) mutable {
      std::vector<CloudObject> found;
      auto error = remote::ReadRecord(Exchange(client, "GET", path), className, id, found);
      deliver(done, error, error ? std::vector<CloudObject>{} : std::move(found));
    });
    return;
  }
  std::string path =
      classPath + "?order=" + (query.sort && !query.sort->descending ? "asc" : "desc");
  if (query.limit > 0) path += "&limit=" + std::to_string(query.limit);
  Enqueue([this, path, className, limit = query.limit, deliver,
           done = std::move(done)](httplib::Client& client) mutable {
    std::vector<CloudObject> found;
    auto error = remote::ReadRows(Exchange(client, "GET", path), className, limit, found);
    deliver(done, error, error ? std::vector<CloudObject>{} : std::move(found));
  });
}

void RemoteCloudStore::Save(std::shared_ptr<CloudObject> object, SaveDone done) {
  if (!IsClassName(object->ClassName())) {
    Post([done = std::move(done)] { done(Refused("the ranking server has no such class")); });
    return;
  }
  const std::optional<std::string> id = object->ObjectId();
  if (id && !IsObjectIdForm(*id)) {
    Post([done = std::move(done)] {
      done(CloudError{CloudError::Kind::UnknownObject, "unknown object"});
    });
    return;
  }
  nlohmann::json body = nlohmann::json::object();
  for (const auto& entry : object->Values())
    std::visit([&body, &entry](const auto& v) { body[entry.first] = v; }, entry.second);
  // JSON cannot carry broken UTF-8, and quietly mending it would change the name.
  std::string text;
  try {
    text = body.dump();
  } catch (const nlohmann::json::type_error&) {
    Post([done = std::move(done)] { done(Refused("a text is not valid UTF-8")); });
    return;
  }
  std::string path = basePath_ + "/v1/classes/" + object->ClassName() + "/objects";
  if (id) path += "/" + *id;
  Enqueue([this, path, id, text = std::move(text), object = std::move(object),
           done = std::move(done)](httplib::Client& client) mutable {
    std::string savedId;
    const auto error =
        remote::ReadSaved(Exchange(client, id ? "PUT" : "POST", path, text), id, savedId);
    Post([object = std::move(object), done = std::move(done), error, savedId] {
      if (!error) object->SetObjectId(savedId);
      done(error);
    });
  });
}

}  // namespace platform
