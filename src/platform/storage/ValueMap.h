#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace platform {

enum class ValueKind { Int, Flag, Text };

using StoredValue = std::variant<int32_t, bool, std::string>;

// The values of one store in memory, each key holding one kind of value at a
// time. Also turns them into the JSON document that the stores keep on disk and
// back, so that the save store and the preferences agree on one layout:
//   {"format":1,"ints":{"gold":120},"flags":{"met_sage":true},"texts":{...}}
// with one group per kind the store allows ("ints", "flags", "texts"), keys in
// sorted order so the same values always give the same bytes.
class ValueMap {
 public:
  std::optional<int32_t> Int(const std::string& key) const;
  std::optional<bool> Flag(const std::string& key) const;
  std::optional<std::string> Text(const std::string& key) const;
  bool Contains(const std::string& key) const { return values_.contains(key); }

  // Returns whether anything changed, so that unchanged stores need not be written.
  bool Set(const std::string& key, StoredValue value);

  // Every key with its value: ints as numbers, flags as true/false, texts as strings.
  nlohmann::json Dump() const;

  // The on-disk document, with a (possibly empty) group for each kind in `kinds`.
  nlohmann::json ToDocument(std::initializer_list<ValueKind> kinds) const;

  // Reads a document written by ToDocument. Anything else (another format number,
  // an unknown group, a value of the wrong kind or out of range, a key in two
  // groups) gives nothing: a half-understood save is worse than none.
  static std::optional<ValueMap> FromDocument(const nlohmann::json& document,
                                              std::initializer_list<ValueKind> kinds);

  static constexpr int Format = 1;

  bool operator==(const ValueMap&) const = default;

 private:
  std::map<std::string, StoredValue> values_;
};

}  // namespace platform
