#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Layout.h"

namespace platform {

// A text label. The game sets its text; size, colour and alignment come from
// scene data and are the renderer's business.
class Label final : public Component {
 public:
  void Describe(FieldBinder& binder) override;

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  float Size() const { return size_; }
  const Color& TextColor() const { return color_; }
  const std::string& Align() const { return align_; }

 private:
  std::string text_;
  float size_ = 40.0f;
  Color color_;
  std::string align_ = "center";
};

}  // namespace platform
