#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/CloudObject.h"

namespace platform {

// What a store accepts for one key of a class: a text of 1 to maxCodePoints
// code points (valid UTF-8, no control characters), or a finite number
// within [min, max].
struct CloudFieldRule {
  enum class Kind { Text, Number };
  std::string key;
  Kind kind = Kind::Text;
  std::int32_t maxCodePoints = 0;
  double min = 0.0;
  double max = 0.0;
};

// The classes a store keeps and the values each must have: every listed key,
// and no other. The app says what they are; a store refuses the rest, so a
// store on the device holds what a server would hold.
class CloudRules {
 public:
  CloudRules& AddClass(std::string className, std::vector<CloudFieldRule> fields);

  bool HasClass(std::string_view className) const { return classes_.contains(className); }
  // Why the object's values are refused, or none when they are fine.
  std::optional<std::string> Check(const CloudObject& object) const;

 private:
  std::map<std::string, std::vector<CloudFieldRule>, std::less<>> classes_;
};

// Object ids: 32 lowercase hexadecimal characters of 128 random bits. An id
// is also the write key of its record, so it must not be guessable.
bool IsObjectIdForm(std::string_view id);
std::string NewObjectId();

// Whether text is valid UTF-8 with no control characters, and if so how many
// code points it has.
std::optional<std::int32_t> CountPlainCodePoints(std::string_view text);

}  // namespace platform
