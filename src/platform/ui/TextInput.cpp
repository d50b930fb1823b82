#include "platform/ui/TextInput.h"

#include "platform/scene/FieldBinder.h"

namespace platform {

void TextInput::Describe(FieldBinder& binder) {
  binder.Text("text", text_);
  binder.Text("placeholder", placeholder_);
  binder.Int("maxLength", maxLength_);
}

void TextInput::SetText(std::string_view text) {
  ChangedDrawing();
  text_.clear();
  std::int32_t codePoints = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    length = std::min(length, text.size() - i);
    if (text[i] == '\n' || text[i] == '\r') {
      ++i;
      continue;
    }
    if (maxLength_ > 0 && codePoints == maxLength_) break;
    text_.append(text.substr(i, length));
    ++codePoints;
    i += length;
  }
}

}  // namespace platform
