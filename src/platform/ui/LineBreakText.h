#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace platform {

class Label;

// A text for the label on the same object, laid out by Japanese
// line-breaking rules: no line starts with a closing bracket, a small kana,
// a prolonged sound mark or 。、！？, and none ends with an opening bracket;
// explicit line breaks are kept. The game writes its text here and effects
// read its length, counted in 16-bit units. The breaks that layout places
// add no letters, so letter n of this text is always quad n of the label's
// mesh.
class LineBreakText final : public Component {
 public:
  void Describe(FieldBinder& binder) override;

  // Without a label on the object (only possible for one added at run
  // time) the text is empty and writes are dropped.
  const std::string& Text() const;
  void SetText(std::string text);
  void SetTextIfChanged(std::string_view text);
  std::int32_t Length() const;

  Label* TargetLabel() const;

 private:
  mutable Label* label_ = nullptr;
};

}  // namespace platform
