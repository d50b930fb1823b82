#include "platform/cloud/RemoteCloudStore.h"

#include <charconv>
#include <cmath>
#include <regex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/cloud/CloudRules.h"
#include "platform/cloud/RemoteAnswers.h"
#include "platform/cloud/ServerOrigin.h"
#include "platform/core/StdCompat.h"

namespace platform {
namespace {

// The key the server sorts and counts by.
constexpr std::string_view ScoreKey = "score";
constexpr std::int32_t MaxListLimit = 100;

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

RemoteCloudStore::RemoteCloudStore(Settings settings) {
  std::smatch parts;
  if (!IsServerUrl(settings.url) || !std::regex_match(settings.url, parts, UrlPattern()))
    throw std::invalid_argument("the ranking server address must look like http://host:port");
  basePath_ = parts[2].str();
  origin_ = ServerOrigin(settings.url);
  credentials_ = settings.credentials;
  transport_ = remote::MakeTransport(parts[1].str(), settings.timeouts);
  if (credentials_)
    verified_ = std::make_unique<remote::VerifiedRequests>(
        *transport_, basePath_, *credentials_,
        [this](std::function<void()> callback) { Post(std::move(callback)); });
}

// The transport ends what is in flight as it closes.
RemoteCloudStore::~RemoteCloudStore() = default;

bool RemoteCloudStore::Working() const { return transport_->Working(); }

void RemoteCloudStore::Count(const CloudQuery& query, CountDone done) {
  if (!IsClassName(query.className) || query.conditions.size() != 1 ||
      !IsScoreQuery(query.conditions[0]) || query.sort) {
    Post([done = std::move(done)] { done(Refused("the ranking server cannot count that"), 0); });
    return;
  }
  const std::string path =
      basePath_ + "/v1/classes/" + query.className +
      "/count?scoreGreaterThan=" + NumberText(std::get<double>(query.conditions[0].value));
  transport_->Send(
      {"GET", path, {}, {}}, [this, done = std::move(done)](remote::Answer answer) mutable {
        std::int64_t count = 0;
        const std::optional<CloudError> error = remote::ReadCount(answer, count);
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
    transport_->Send(
        {"GET", classPath + "/" + id, {}, {}},
        [id, className, deliver, done = std::move(done)](remote::Answer answer) mutable {
          std::vector<CloudObject> found;
          auto error = remote::ReadRecord(answer, className, id, found);
          deliver(done, error, error ? std::vector<CloudObject>{} : std::move(found));
        });
    return;
  }
  std::string path =
      classPath + "?order=" + (query.sort && !query.sort->descending ? "asc" : "desc");
  if (query.limit > 0) path += "&limit=" + std::to_string(query.limit);
  transport_->Send({"GET", path, {}, {}}, [className, limit = query.limit, deliver,
                                           done = std::move(done)](remote::Answer answer) mutable {
    std::vector<CloudObject> found;
    auto error = remote::ReadRows(answer, className, limit, found);
    deliver(done, error, error ? std::vector<CloudObject>{} : std::move(found));
  });
}

void RemoteCloudStore::Save(std::shared_ptr<CloudObject> object, SaveDone done) {
  // An install not yet registered sends plainly: a server with the plain API
  // takes it, one that verifies saves answers 401 and is registered with.
  SaveAs(std::move(object), std::move(done), credentials_ && credentials_->Authorization());
}

void RemoteCloudStore::Register(std::shared_ptr<CloudObject> object, SaveDone done) {
  verified_->Register([this, object = std::move(object),
                       done = std::move(done)](std::optional<CloudError> error) mutable {
    if (error) return done(error);
    SaveAs(std::move(object), std::move(done), true);
  });
}

void RemoteCloudStore::SaveAs(std::shared_ptr<CloudObject> object, SaveDone done, bool verified) {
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
  if (verified && credentials_->LeadingPart()) {
    // A journal too long for one body goes ahead in parts; the save follows.
    verified_->SendLeadingParts([this, object = std::move(object), done = std::move(done)](
                                    std::optional<remote::Answer> refused) mutable {
      if (refused) return done(remote::ErrorOf(*refused));
      SaveAs(std::move(object), std::move(done), true);
    });
    return;
  }
  nlohmann::json body = nlohmann::json::object();
  for (const auto& entry : object->Values())
    std::visit([&body, &entry](const auto& v) { body[entry.first] = v; }, entry.second);
  std::string authorization;
  if (verified) {
    body.update(credentials_->SaveExtras());
    authorization = credentials_->Authorization().value_or("");
  }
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
  transport_->Send({id ? "PUT" : "POST", path, std::move(text), std::move(authorization)},
                   [this, id, verified, object = std::move(object),
                    done = std::move(done)](remote::Answer answer) mutable {
                     if (!verified && credentials_ && !answer.failure && answer.status == 401) {
                       Post([this, object = std::move(object), done = std::move(done)]() mutable {
                         Register(std::move(object), std::move(done));
                       });
                       return;
                     }
                     std::string savedId;
                     const auto error = remote::ReadSaved(answer, id, savedId);
                     auto json = remote::AnswerJson(answer);
                     Post([this, verified, object = std::move(object), done = std::move(done),
                           error, savedId, json = std::move(json)] {
                       if (verified && json) credentials_->Answered(*json);
                       if (!error) object->SetObjectId(savedId);
                       done(error);
                     });
                   });
}

}  // namespace platform
