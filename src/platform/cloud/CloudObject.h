#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// A value kept under a key: a text or a 64-bit floating-point number.
using CloudValue = std::variant<std::string, double>;

// One object of the cloud data store: its class, the id the store gave it
// when it was first saved (none before), and its values by key. Objects are
// plain values; the store copies what it needs when it is asked to save one.
class CloudObject {
 public:
  // The key under which conditions and answers name the object's id.
  static constexpr std::string_view IdKey = "objectId";

  CloudObject() = default;
  explicit CloudObject(std::string className) : className_(std::move(className)) {}

  const std::string& ClassName() const { return className_; }
  const std::optional<std::string>& ObjectId() const { return objectId_; }
  void SetObjectId(std::optional<std::string> id) { objectId_ = std::move(id); }

  void Set(const std::string& key, std::string text) { values_[key] = std::move(text); }
  void Set(const std::string& key, double number) { values_[key] = number; }
  // The value under key, or none.
  const CloudValue* Get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, CloudValue, std::less<>>& Values() const { return values_; }

 private:
  std::string className_;
  std::optional<std::string> objectId_;
  std::map<std::string, CloudValue, std::less<>> values_;
};

}  // namespace platform
