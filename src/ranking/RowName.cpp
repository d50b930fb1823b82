#include "ranking/RowName.h"

#include "platform/ui/Label.h"

namespace ranking {
namespace {

constexpr std::string_view Ellipsis = "\u2026";

// The UTF-8 of U+202A..U+202E is E2 80 AA..AE, of U+2066..U+2069 E2 81 A6..A9.
bool IsDirectionControlAt(std::string_view text, std::size_t at) {
  if (at + 2 >= text.size() || static_cast<unsigned char>(text[at]) != 0xE2) return false;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const auto third = static_cast<unsigned char>(text[at + 2]);
  return (second == 0x80 && third >= 0xAA && third <= 0xAE) ||
         (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

// Where the letter before `end` starts.
std::size_t PreviousLetter(std::string_view text, std::size_t end) {
  std::size_t at = end;
  while (at > 0) {
    --at;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
  }
  return at;
}

}  // namespace

std::string WithoutDirectionControls(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (IsDirectionControlAt(name, i)) {
      i += 2;
      continue;
    }
    out += name[i];
  }
  return out;
}

void ShowNameInRow(platform::Label& label, std::string_view name) {
  const std::string shown = WithoutDirectionControls(name);
  label.SetText(shown);
  if (label.LineStarts().size() <= 1) return;
  // Letters come off the end until the rest and the ellipsis fit one line;
  // a name holds at most 32 letters, so this is a few layouts at most.
  std::size_t end = shown.size();
  while (end > 0) {
    end = PreviousLetter(shown, end);
    label.SetText(shown.substr(0, end) + std::string(Ellipsis));
    if (label.LineStarts().size() <= 1) return;
  }
}

}  // namespace ranking
