#include "platform/cloud/FileCloudStore.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// A value of the record under key, for a condition: none when the record
// has no value of the condition's kind there.
const CloudValue* ValueFor(const CloudObject& record, const CloudCondition& condition) {
  const CloudValue* value = record.Get(condition.key);
  return value && value->index() == condition.value.index() ? value : nullptr;
}

bool Meets(const CloudValue& value, const CloudCondition& condition) {
  return condition.op == CloudCondition::Op::EqualTo ? value == condition.value
                                                     : value > condition.value;
}

// A record's place in a sorted list, as SQL orders the numbers and then the
// texts under the key, a record without a value of that kind first.
struct SortPlace {
  std::optional<double> number;
  std::optional<std::string> text;

  explicit SortPlace(const CloudValue* value) {
    if (!value) return;
    if (const auto* n = std::get_if<double>(value))
      number = *n;
    else
      text = std::get<std::string>(*value);
  }
  // libc++ 13 has no <=> for optional; its < puts an empty one first.
  bool operator<(const SortPlace& other) const {
    if (number != other.number) return number < other.number;
    return text < other.text;
  }
};

Json ToJson(const std::vector<CloudObject>& records) {
  Json objects = Json::array();
  for (const CloudObject& record : records) {
    Json values = Json::object();
    for (const auto& [key, value] : record.Values()) {
      Json& slot = values[key];
      std::visit([&slot](const auto& v) { slot = v; }, value);
    }
    objects.push_back(
        {{"id", *record.ObjectId()}, {"class", record.ClassName()}, {"values", values}});
  }
  return Json{{"objects", std::move(objects)}};
}

std::vector<CloudObject> FromJson(const Json& json) {
  std::vector<CloudObject> records;
  for (const Json& object : json.at("objects")) {
    CloudObject& record = records.emplace_back(object.at("class").get<std::string>());
    record.SetObjectId(object.at("id").get<std::string>());
    for (const auto& [key, value] : object.at("values").items()) {
      if (value.is_string())
        record.Set(key, value.get<std::string>());
      else
        record.Set(key, value.get<double>());
    }
  }
  return records;
}

CloudError Unavailable(std::string message) {
  return {CloudError::Kind::Unavailable, std::move(message)};
}

}  // namespace

FileCloudStore::FileCloudStore(std::filesystem::path file, CloudRules rules)
    : rules_(std::move(rules)), file_(std::move(file)) {}

std::vector<CloudObject>& FileCloudStore::Records() {
  if (records_) return *records_;
  records_.emplace();
  std::error_code missing;
  if (!std::filesystem::exists(file_, missing)) return *records_;
  std::string problem;
  if (const auto bytes = ReadWholeFile(file_, MaxStoreFileBytes, &problem)) {
    try {
      *records_ = FromJson(Json::parse(*bytes));
      return *records_;
    } catch (const Json::exception& error) {
      problem = error.what();
    }
  }
  LogWarning("ranking store: " + file_.filename().string() + " is unreadable (" + problem +
             "); it is set aside and the ranking starts empty");
  SetAside(file_);
  return *records_;
}

std::optional<std::vector<const CloudObject*>> FileCloudStore::Matching(const CloudQuery& query,
                                                                        std::string& problem) {
  for (const CloudCondition& condition : query.conditions)
    if (condition.key == CloudObject::IdKey &&
        !std::holds_alternative<std::string>(condition.value)) {
      problem = "an object id is compared with a text";
      return std::nullopt;
    }
  std::vector<const CloudObject*> matching;
  for (const CloudObject& record : Records()) {
    if (record.ClassName() != query.className) continue;
    const bool meetsAll =
        std::all_of(query.conditions.begin(), query.conditions.end(), [&](const auto& condition) {
          if (condition.key == CloudObject::IdKey)
            return Meets(CloudValue(*record.ObjectId()), condition);
          const CloudValue* value = ValueFor(record, condition);
          return value && Meets(*value, condition);
        });
    if (meetsAll) matching.push_back(&record);
  }
  return matching;
}

void FileCloudStore::Count(const CloudQuery& query, CountDone done) {
  std::string problem;
  const auto matching = Matching(query, problem);
  std::optional<CloudError> error;
  if (!matching) error = CloudError{CloudError::Kind::Refused, problem};
  const std::int64_t count = matching ? static_cast<std::int64_t>(matching->size()) : 0;
  Post([done = std::move(done), error, count] { done(error, count); });
}

void FileCloudStore::Find(const CloudQuery& query, FindDone done) {
  std::string problem;
  auto matching = Matching(query, problem);
  std::optional<CloudError> error;
  std::vector<CloudObject> found;
  if (!matching) {
    error = CloudError{CloudError::Kind::Refused, problem};
  } else {
    if (query.sort) {
      // Stable: ties keep the creation order.
      const CloudQuery::Sort& sort = *query.sort;
      std::stable_sort(matching->begin(), matching->end(), [&sort](const auto* a, const auto* b) {
        const SortPlace first(a->Get(sort.key)), second(b->Get(sort.key));
        return sort.descending ? second < first : first < second;
      });
    }
    if (query.limit > 0 && matching->size() > static_cast<std::size_t>(query.limit))
      matching->resize(static_cast<std::size_t>(query.limit));
    for (const CloudObject* record : *matching) found.push_back(*record);
  }
  Post([done = std::move(done), error, found = std::move(found)]() mutable {
    done(error, std::move(found));
  });
}

void FileCloudStore::Save(std::shared_ptr<CloudObject> object, SaveDone done) {
  CloudObject saved = *object;
  const std::optional<CloudError> error = SaveNow(saved);
  Post([object = std::move(object), done = std::move(done), error, id = saved.ObjectId()] {
    if (!error) object->SetObjectId(id);
    done(error);
  });
}

std::optional<CloudError> FileCloudStore::SaveNow(CloudObject& object) {
  if (auto problem = rules_.Check(object)) return CloudError{CloudError::Kind::Refused, *problem};
  std::vector<CloudObject> records = Records();
  if (const auto& id = object.ObjectId()) {
    const auto it = std::find_if(records.begin(), records.end(), [&](const CloudObject& record) {
      return record.ObjectId() == id && record.ClassName() == object.ClassName();
    });
    if (it == records.end()) return CloudError{CloudError::Kind::UnknownObject, "unknown object"};
    *it = object;
  } else {
    object.SetObjectId(NewObjectId());
    records.push_back(object);
  }
  std::error_code ignored;
  std::filesystem::create_directories(file_.parent_path(), ignored);
  const FileResult written = WriteFileAtomic(file_, ToJson(records).dump());
  if (!written.ok) return Unavailable("save failed: " + written.error);
  *records_ = std::move(records);
  return std::nullopt;
}

}  // namespace platform
