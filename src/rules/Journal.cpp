#include "rules/Journal.h"

#include <sodium.h>

#include <algorithm>

namespace rules {

std::string JournalText(const std::string& bytes) {
  constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), variant);
  text.pop_back();  // the terminating NUL
  return text;
}

std::optional<std::string> JournalBytes(std::string_view text) {
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

std::size_t JournalPartEnd(std::string_view bytes, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < bytes.size()) {
    const std::size_t size = static_cast<std::uint8_t>(bytes[end]) == JournalEvent::Launch
                                 ? JournalEvent::LaunchSize
                                 : 1;
    if (end > 0 && end + size > maxBytes) break;
    end = std::min(bytes.size(), end + size);
  }
  return end;
}

void JournalBuilder::Launch(std::uint64_t seed) {
  bytes_ += static_cast<char>(JournalEvent::Launch);
  for (int i = 0; i < 8; ++i)
    bytes_ += static_cast<char>(static_cast<std::uint8_t>(seed >> (8 * i)));
  commandOpen_ = false;
}

void JournalBuilder::Choose(Command command) {
  bytes_ += static_cast<char>(CommandEvent(command));
  commandOpen_ = true;
}

void JournalBuilder::Start() {
  if (commandOpen_)
    bytes_.back() =
        static_cast<char>(static_cast<std::uint8_t>(bytes_.back()) | JournalEvent::StartFollows);
  else
    bytes_ += static_cast<char>(JournalEvent::Start);
  commandOpen_ = false;
}

void JournalBuilder::Add(std::uint8_t event) {
  bytes_ += static_cast<char>(event);
  commandOpen_ = false;
}

void JournalBuilder::DropFront(std::size_t count) {
  if (count >= bytes_.size()) commandOpen_ = false;
  bytes_.erase(0, count);
}

}  // namespace rules
