/*
 * Looks up and replaces typed values by key, and converts them to and from a JSON document grouped
 * by kind. GroupName supplies the group names for both writing and reading, so the two directions
 * stay in step. Reading matches each group name back to a kind, lets FromJson check every value
 * against it, and fills a local map that is returned only once the whole document has passed.
 */
#include "platform/storage/ValueMap.h"

#include <algorithm>
#include <limits>

namespace platform {
namespace {

const char* GroupName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Int: return "ints";
    case ValueKind::Flag: return "flags";
    case ValueKind::Text: return "texts";
  }
  return "";
}

ValueKind KindOf(const StoredValue& value) {
  if (std::holds_alternative<int32_t>(value)) return ValueKind::Int;
  if (std::holds_alternative<bool>(value)) return ValueKind::Flag;
  // Text is whatever is neither int nor flag, so a fourth alternative in StoredValue would land in
  // "texts" unless it is tested for above.
  return ValueKind::Text;
}

nlohmann::json ToJson(const StoredValue& value) {
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

std::optional<StoredValue> FromJson(const nlohmann::json& value, ValueKind kind) {
  switch (kind) {
    case ValueKind::Int:
      if (value.is_number_integer()) {
        // Unsigned JSON numbers above INT64_MAX come back from get<int64_t> wrapped;
        // is_number_unsigned catches them before the range check.
        if (value.is_number_unsigned() &&
            value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
          return std::nullopt;
        }
        // An unsigned number is at most 2147483647 by now, so this cannot wrap. A signed
        // -2147483649 fails the lower bound below.
        int64_t number = value.get<int64_t>();
        if (number < std::numeric_limits<int32_t>::min() ||
            number > std::numeric_limits<int32_t>::max()) {
          return std::nullopt;
        }
        return StoredValue(std::in_place_type<int32_t>, static_cast<int32_t>(number));
      }
      return std::nullopt;
    case ValueKind::Flag:
      if (value.is_boolean()) return StoredValue(std::in_place_type<bool>, value.get<bool>());
      return std::nullopt;
    case ValueKind::Text:
      if (value.is_string()) return StoredValue(value.get<std::string>());
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int32_t> ValueMap::Int(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int32_t>(it->second)) return std::nullopt;
  return std::get<int32_t>(it->second);
}

std::optional<bool> ValueMap::Flag(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<bool>(it->second)) return std::nullopt;
  return std::get<bool>(it->second);
}

std::optional<std::string> ValueMap::Text(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
    return std::nullopt;
  }
  return std::get<std::string>(it->second);
}

bool ValueMap::Set(const std::string& key, StoredValue value) {
  // Passes a copy, because value is still needed for the comparison and the move below when the
  // key already exists.
  auto [it, inserted] = values_.try_emplace(key, value);
  if (inserted) return true;
  // Variants holding different alternatives compare unequal, so setting true over the int 1 is a
  // change and turns the key into a flag.
  if (it->second == value) return false;
  it->second = std::move(value);
  return true;
}

nlohmann::json ValueMap::Dump() const {
  nlohmann::json dump = nlohmann::json::object();
  for (const auto& [key, value] : values_) dump[key] = ToJson(value);
  return dump;
}

nlohmann::json ValueMap::ToDocument(std::initializer_list<ValueKind> kinds) const {
  nlohmann::json document = {{"format", Format}};
  for (ValueKind kind : kinds) document[GroupName(kind)] = nlohmann::json::object();
  // operator[] also creates a group that kinds did not list, so kinds must cover each kind held,
  // or FromDocument with the same kinds refuses the result.
  for (const auto& [key, value] : values_) document[GroupName(KindOf(value))][key] = ToJson(value);
  return document;
}

std::optional<ValueMap> ValueMap::FromDocument(const nlohmann::json& document,
                                               std::initializer_list<ValueKind> kinds) {
  if (!document.is_object()) return std::nullopt;
  auto format = document.find("format");
  if (format == document.end() || !format->is_number_integer() ||
      format->get<int64_t>() != Format) {
    return std::nullopt;
  }
  ValueMap map;
  // Only groups that are present get checked; a missing one reads as empty.
  for (const auto& [name, group] : document.items()) {
    if (name == "format") continue;
    auto kind = std::find_if(kinds.begin(), kinds.end(), [&groupName = name](ValueKind k) {
      return groupName == GroupName(k);
    });
    if (kind == kinds.end() || !group.is_object()) return std::nullopt;
    for (const auto& [key, raw] : group.items()) {
      auto value = FromJson(raw, *kind);
      // A parsed object holds a key once, so contains catches the same key in two groups, such as
      // "a" under both "ints" and "flags".
      if (!value || map.values_.contains(key)) return std::nullopt;
      map.values_.emplace(key, std::move(*value));
    }
  }
  return map;
}

}  // namespace platform
