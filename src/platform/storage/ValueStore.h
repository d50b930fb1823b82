#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/ValueMap.h"

namespace platform {

// Ints and flags under text keys that a checkpoint makes durable: what the
// game's rules read and write, whether the values live in the signed save
// (SaveStore) or only in memory (a replay on the ranking server).
class ValueStore {
 public:
  virtual ~ValueStore() = default;
  virtual int32_t ReadInt(const std::string& key, int32_t defaultValue) const = 0;
  virtual void WriteInt(const std::string& key, int32_t value) = 0;
  virtual bool ReadFlag(const std::string& key, bool defaultValue) const = 0;
  virtual void WriteFlag(const std::string& key, bool value) = 0;
  // Returns whether every write so far is durable.
  virtual bool Flush() = 0;
};

// The values in memory alone; a flush has nothing to do.
class MemoryValues final : public ValueStore {
 public:
  MemoryValues() = default;
  explicit MemoryValues(ValueMap values) : values_(std::move(values)) {}

  int32_t ReadInt(const std::string& key, int32_t defaultValue) const override {
    return values_.Int(key).value_or(defaultValue);
  }
  void WriteInt(const std::string& key, int32_t value) override {
    values_.Set(key, StoredValue(std::in_place_type<int32_t>, value));
  }
  bool ReadFlag(const std::string& key, bool defaultValue) const override {
    return values_.Flag(key).value_or(defaultValue);
  }
  void WriteFlag(const std::string& key, bool value) override {
    values_.Set(key, StoredValue(std::in_place_type<bool>, value));
  }
  bool Flush() override { return true; }

  const ValueMap& Values() const { return values_; }

 private:
  ValueMap values_;
};

}  // namespace platform
