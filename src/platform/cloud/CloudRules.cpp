#include "platform/cloud/CloudRules.h"

#include <sodium.h>

#include <array>
#include <cmath>
#include <stdexcept>

namespace platform {

CloudRules& CloudRules::AddClass(std::string className, std::vector<CloudFieldRule> fields) {
  classes_[std::move(className)] = std::move(fields);
  return *this;
}

std::optional<std::string> CloudRules::Check(const CloudObject& object) const {
  auto rules = classes_.find(object.ClassName());
  if (rules == classes_.end()) return "unknown class";
  for (const auto& [key, value] : object.Values()) {
    bool known = false;
    for (const CloudFieldRule& rule : rules->second) known = known || rule.key == key;
    if (!known) return "unknown key \"" + key + "\"";
  }
  for (const CloudFieldRule& rule : rules->second) {
    const CloudValue* value = object.Get(rule.key);
    if (!value) return "\"" + rule.key + "\" is missing";
    if (rule.kind == CloudFieldRule::Kind::Text) {
      const auto* text = std::get_if<std::string>(value);
      if (!text) return "\"" + rule.key + "\" must be a text";
      const auto count = CountPlainCodePoints(*text);
      if (!count) return "\"" + rule.key + "\" must be valid UTF-8 without control characters";
      if (*count < 1 || *count > rule.maxCodePoints)
        return "\"" + rule.key + "\" must have 1 to " + std::to_string(rule.maxCodePoints) +
               " characters";
    } else {
      const auto* number = std::get_if<double>(value);
      if (!number) return "\"" + rule.key + "\" must be a number";
      if (!std::isfinite(*number) || *number < rule.min || *number > rule.max)
        return "\"" + rule.key + "\" must be a finite number within the allowed range";
    }
  }
  return std::nullopt;
}

bool IsObjectIdForm(std::string_view id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string NewObjectId() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start, so no id can be made");
  std::array<unsigned char, 16> bits;
  randombytes_buf(bits.data(), bits.size());
  std::array<char, 33> hex;
  sodium_bin2hex(hex.data(), hex.size(), bits.data(), bits.size());
  return std::string(hex.data(), 32);
}

std::optional<std::int32_t> CountPlainCodePoints(std::string_view text) {
  std::int32_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead < 0x80) {
      length = 1;
      point = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < Smallest[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
      return std::nullopt;
    if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return std::nullopt;
    ++count;
    i += length;
  }
  return count;
}

}  // namespace platform
