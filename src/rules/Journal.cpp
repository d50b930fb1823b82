#include "rules/Journal.h"

namespace rules {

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
