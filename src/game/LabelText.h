#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/StdCompat.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Label.h"

namespace game {

// Composes the texts of labels that are rewritten every frame. The buffer
// keeps its capacity between texts and a label is only written when its text
// differs, and the one fixed-point number is formatted again only when its
// value changes (number texts go through the locale's formatter, which
// allocates), so a frame costs no allocation while the values stand.
class LabelText {
 public:
  LabelText() { text_.reserve(128); }

  LabelText& Clear() {
    text_.clear();
    return *this;
  }
  LabelText& Add(std::string_view part) {
    text_.append(part);
    return *this;
  }
  // Plain decimal, as integers are always written.
  LabelText& Add(std::int32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, result.ptr);
    return *this;
  }
  // Fixed point without decimals ("F0"). One value is remembered: a second
  // number alternating with the first would be formatted every time.
  LabelText& AddF0(const platform::NumberFormat& numbers, float value) {
    const auto bits = compat::bit_cast<std::uint32_t>(value);
    if (!f0Valid_ || bits != f0Bits_) {
      f0Text_ = numbers.F0(value);
      f0Bits_ = bits;
      f0Valid_ = true;
    }
    text_.append(f0Text_);
    return *this;
  }

  std::string_view View() const { return text_; }
  void WriteTo(platform::Label& label) const { label.SetTextIfChanged(text_); }

 private:
  std::string text_;
  std::string f0Text_;
  std::uint32_t f0Bits_ = 0;
  bool f0Valid_ = false;
};

}  // namespace game
