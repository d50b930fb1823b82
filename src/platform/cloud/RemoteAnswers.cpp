#include "platform/cloud/RemoteAnswers.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/cloud/CloudRules.h"

namespace platform::remote {
namespace {

constexpr const char* NameKey = "name";
constexpr const char* ScoreKey = "score";
// The rows of a list that names no limit.
constexpr std::int32_t DefaultListLimit = 30;

CloudError Unreadable() {
  return {CloudError::Kind::Unavailable, "the ranking server sent an answer that cannot be read"};
}

// A busy server's Retry-After, repeated only when it is whole seconds: the
// header comes from the network and ends up in a message.
std::string RetryAfterText(const std::string& header) {
  const bool seconds = !header.empty() && header.size() <= 9 &&
                       header.find_first_not_of("0123456789") == std::string::npos;
  return seconds ? header + " s" : "a while";
}

// At most `limit` bytes of UTF-8 text, never ending inside a letter.
std::string ShortText(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

CloudError ErrorOf(const Answer& answer) {
  if (answer.failure) return *answer.failure;
  const int status = answer.status;
  if (status < 400)
    return {CloudError::Kind::Unavailable,
            "the ranking server sent an answer that cannot be read (HTTP " +
                std::to_string(status) + ")"};
  if (status == 429)
    return {CloudError::Kind::Unavailable,
            "the ranking server is busy; try again in " + RetryAfterText(answer.retryAfter)};
  std::string message;
  auto body = nlohmann::json::parse(answer.body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_string())
    message = ShortText(body["error"].get<std::string>(), 200);
  for (char& c : message)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  message = "HTTP " + std::to_string(status) + (message.empty() ? "" : ": " + message);
  if (status == 404 && message.find("unknown object") != std::string::npos)
    return {CloudError::Kind::UnknownObject, message};
  if (status < 500) return {CloudError::Kind::Refused, message};
  return {CloudError::Kind::Unavailable, message};
}

namespace {

// The body as a JSON object, or none when it is not one.
std::optional<nlohmann::json> JsonOf(const Answer& answer) {
  auto json = nlohmann::json::parse(answer.body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

// What the API promises of a record: a name of 1 to 32 characters without
// control characters, and a finite score from 0 to 999999999999999. A
// server that sends more would fill the board with whatever it likes.
constexpr std::int32_t MaxNameCodePoints = 32;
constexpr double MaxScore = 999999999999999.0;

bool IsPromisedName(const nlohmann::json& name) {
  if (!name.is_string()) return false;
  const auto count = CountPlainCodePoints(name.get_ref<const std::string&>());
  return count && *count >= 1 && *count <= MaxNameCodePoints;
}

bool IsPromisedScore(const nlohmann::json& score) {
  if (!score.is_number()) return false;
  const double value = score.get<double>();
  return std::isfinite(value) && value >= 0 && value <= MaxScore;
}

// An object of the API's JSON: a name and a score as promised at least,
// other texts and numbers by key, the id apart.
std::optional<CloudObject> ObjectOf(const nlohmann::json& json, const std::string& className) {
  if (!json.is_object() || !json.contains(NameKey) || !IsPromisedName(json[NameKey]) ||
      !json.contains(ScoreKey) || !IsPromisedScore(json[ScoreKey]))
    return std::nullopt;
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

std::optional<CloudError> ReadCount(const Answer& answer, std::int64_t& count) {
  if (answer.failure || answer.status != 200) return ErrorOf(answer);
  const auto json = JsonOf(answer);
  // A count past any int64 is no count of ours, and would read as negative.
  if (!json || !json->contains("count") || !(*json)["count"].is_number_unsigned() ||
      (*json)["count"].get<std::uint64_t>() >
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return Unreadable();
  count = (*json)["count"].get<std::int64_t>();
  return std::nullopt;
}

std::optional<CloudError> ReadRecord(const Answer& answer, const std::string& className,
                                     const std::string& objectId, std::vector<CloudObject>& found) {
  // Unknown id: a find that matched nothing.
  if (!answer.failure && answer.status == 404 && JsonOf(answer)) return std::nullopt;
  if (answer.failure || answer.status != 200) return ErrorOf(answer);
  const auto json = JsonOf(answer);
  auto object = json ? ObjectOf(*json, className) : std::nullopt;
  // Another record, or one without its id, would be taken for the player's own.
  if (!object || object->ObjectId() != objectId) return Unreadable();
  found.push_back(std::move(*object));
  return std::nullopt;
}

std::optional<CloudError> ReadRows(const Answer& answer, const std::string& className,
                                   std::int32_t limit, std::vector<CloudObject>& found) {
  if (answer.failure || answer.status != 200) return ErrorOf(answer);
  const auto json = JsonOf(answer);
  const std::size_t most = static_cast<std::size_t>(limit > 0 ? limit : DefaultListLimit);
  if (!json || !json->contains("results") || !(*json)["results"].is_array() ||
      (*json)["results"].size() > most)
    return Unreadable();
  std::vector<CloudObject> rows;
  for (const auto& item : (*json)["results"]) {
    auto object = ObjectOf(item, className);
    if (!object) return Unreadable();
    rows.push_back(std::move(*object));
  }
  found = std::move(rows);
  return std::nullopt;
}

std::optional<CloudError> ReadSaved(const Answer& answer, const std::optional<std::string>& sentId,
                                    std::string& savedId) {
  if (answer.failure || answer.status != (sentId ? 200 : 201)) return ErrorOf(answer);
  const auto json = JsonOf(answer);
  const std::string idKey(CloudObject::IdKey);
  if (!json || !json->contains(idKey) || !(*json)[idKey].is_string()) return Unreadable();
  std::string id = (*json)[idKey].get<std::string>();
  // An update keeps its id: any other would replace the player's kept one.
  if (!IsObjectIdForm(id) || (sentId && id != *sentId)) return Unreadable();
  savedId = std::move(id);
  return std::nullopt;
}

std::optional<CloudError> ReadRegistration(const Answer& answer, nlohmann::json& registered) {
  if (answer.failure || answer.status != 201) return ErrorOf(answer);
  auto json = JsonOf(answer);
  if (!json) return Unreadable();
  registered = std::move(*json);
  return std::nullopt;
}

std::optional<nlohmann::json> AnswerJson(const Answer& answer) { return JsonOf(answer); }

}  // namespace platform::remote
