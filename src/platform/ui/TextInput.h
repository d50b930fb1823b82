#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/scene/Component.h"

namespace platform {

// A single-line text input. Line breaks are dropped and the text is cut to
// the data's character limit (0: none), counted in code points.
class TextInput final : public Component {
 public:
  void Describe(FieldBinder& binder) override;

  const std::string& Text() const { return text_; }
  void SetText(std::string_view text);
  const std::string& Placeholder() const { return placeholder_; }
  void SetPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }

 private:
  std::string text_;
  std::string placeholder_;
  std::int32_t maxLength_ = 0;
};

}  // namespace platform
