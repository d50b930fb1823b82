#include "platform/cloud/RemoteAnswers.h"

#include <httplib.h>

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/cloud/CloudRules.h"

namespace platform {
namespace {

// Far more than any answer of the API; a bigger one is not our server.
constexpr std::size_t kMaxAnswerBytes = 1 << 20;

CloudError Refused(std::string message) { return {CloudError::Kind::Refused, std::move(message)}; }

// What went wrong with a request, as the caller should treat it. The
// server's own message is kept short and printable: it came from outside.
CloudError ErrorOf(const httplib::Result& result) {
  if (!result)
    return {CloudError::Kind::Unavailable,
            "the ranking server cannot be reached (" + httplib::to_string(result.error()) + ")"};
  const int status = result->status;
  if (status < 400)
    return {CloudError::Kind::Unavailable,
            "the ranking server sent an answer that cannot be read (HTTP " +
                std::to_string(status) + ")"};
  if (status == 429) {
    // Whole seconds, as the API sends them; any other text is not repeated.
    const std::string wait = result->get_header_value("Retry-After");
    const bool seconds =
        !wait.empty() && wait.size() <= 6 &&
        std::all_of(wait.begin(), wait.end(), [](char c) { return c >= '0' && c <= '9'; });
    return {CloudError::Kind::Unavailable,
            "the ranking server is busy; try again in " + (seconds ? wait + " s" : "a while")};
  }
  std::string message;
  auto body = nlohmann::json::parse(result->body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string())
    message = body["error"].get<std::string>().substr(0, 200);
  for (char& c : message)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  message = "HTTP " + std::to_string(status) + (message.empty() ? "" : ": " + message);
  if (status == 404 && message.find("unknown object") != std::string::npos)
    return {CloudError::Kind::UnknownObject, message};
  if (status >= 400 && status < 500) return Refused(message);
  return {CloudError::Kind::Unavailable, message};
}

// The body of an answer as JSON, or none when it is not what the API sends.
std::optional<nlohmann::json> JsonOf(const httplib::Result& result) {
  if (!result || result->body.size() > kMaxAnswerBytes) return std::nullopt;
  auto json = nlohmann::json::parse(result->body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

CloudError Unreadable() {
  return {CloudError::Kind::Unavailable, "the ranking server sent an answer that cannot be read"};
}

// An object of the API's JSON: texts and numbers by key, the id apart.
std::optional<CloudObject> ObjectOf(const nlohmann::json& json, const std::string& className) {
  if (!json.is_object()) return std::nullopt;
  CloudObject object(className);
  for (const auto& [key, value] : json.items()) {
    if (key == CloudObject::IdKey) {
      if (!value.is_string() || !IsObjectIdForm(value.get<std::string>())) return std::nullopt;
      object.SetObjectId(value.get<std::string>());
    } else if (value.is_string()) {
      object.Set(key, value.get<std::string>());
    } else if (value.is_number()) {
      object.Set(key, value.get<double>());
    } else {
      return std::nullopt;
    }
  }
  return object;
}

}  // namespace

CountAnswer ReadCountAnswer(const httplib::Result& result) {
  CountAnswer answer;
  if (!result || result->status != 200) {
    answer.error = ErrorOf(result);
  } else if (auto json = JsonOf(result);
             json && json->contains("count") && (*json)["count"].is_number_unsigned() &&
             // above this it would read as a negative count
             (*json)["count"].get<std::uint64_t>() <=
                 static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    answer.count = (*json)["count"].get<std::int64_t>();
  } else {
    answer.error = Unreadable();
  }
  return answer;
}

FindAnswer ReadObjectAnswer(const httplib::Result& result, const std::string& className) {
  FindAnswer answer;
  if (result && result->status == 404 && JsonOf(result)) {
    // Unknown id: a find that matched nothing.
  } else if (!result || result->status != 200) {
    answer.error = ErrorOf(result);
  } else if (auto json = JsonOf(result);
             auto object = json ? ObjectOf(*json, className) : std::nullopt) {
    answer.found.push_back(std::move(*object));
  } else {
    answer.error = Unreadable();
  }
  return answer;
}

FindAnswer ReadListAnswer(const httplib::Result& result, const std::string& className) {
  FindAnswer answer;
  if (!result || result->status != 200) {
    answer.error = ErrorOf(result);
  } else if (auto json = JsonOf(result); json && (*json)["results"].is_array()) {
    for (const auto& item : (*json)["results"]) {
      auto object = ObjectOf(item, className);
      if (!object) {
        answer.error = Unreadable();
        answer.found.clear();
        break;
      }
      answer.found.push_back(std::move(*object));
    }
  } else {
    answer.error = Unreadable();
  }
  return answer;
}

SaveAnswer ReadSaveAnswer(const httplib::Result& result, bool creating) {
  SaveAnswer answer;
  if (!result || result->status != (creating ? 201 : 200)) {
    answer.error = ErrorOf(result);
  } else if (auto json = JsonOf(result); json && (*json)["objectId"].is_string() &&
                                         IsObjectIdForm((*json)["objectId"].get<std::string>())) {
    answer.newId = (*json)["objectId"].get<std::string>();
  } else {
    answer.error = Unreadable();
  }
  return answer;
}

}  // namespace platform
