#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/NavigationRules.h"
#include "rules/StatusPoints.h"

// The journal of an install's progress as inputs, not results: what the
// ranking server replays through these rules to know the totals the install
// reached. Each event is one byte, but the launch, which carries its seed:
//   0x00-0x08  a command (Command's value) that moved the battle on
//   0x10-0x18  the same, followed by the battle scene's start it asked for
//   0x20       a battle-scene start asked for otherwise (a launch, the
//              tutorial's end, music on, the gallery left, an ad's reward)
//   0x21 + 8   a launch: a fresh session, the rules' stream seeded with the
//              8 bytes (little-endian) that follow
//   0x22       the install registered: battles begun after it draw from the
//              server's secret (BattleSeeds.h)
//   0x23       the tutorial finished
//   0x24       the rewarded ad's levels taken after a defeat
//   0x25       the gallery left
//   0x26       music turned back on
//   0x30-0x34  one step of points into HP, STM, STR, AGI, LUC
//   0x35-0x37  the step size 5, 50, 500
//   0x38       a press of the status reset
// A turn (a command, the enemy's page, back to the commands) is 3 bytes.
namespace rules {

namespace JournalEvent {
inline constexpr std::uint8_t StartFollows = 0x10;
inline constexpr std::uint8_t Start = 0x20;
inline constexpr std::uint8_t Launch = 0x21;
inline constexpr std::uint8_t Registered = 0x22;
inline constexpr std::uint8_t TutorialDone = 0x23;
inline constexpr std::uint8_t AdReward = 0x24;
inline constexpr std::uint8_t GalleryBack = 0x25;
inline constexpr std::uint8_t MusicOn = 0x26;
inline constexpr std::uint8_t RaiseFirst = 0x30;
inline constexpr std::uint8_t Step5 = 0x35;
inline constexpr std::uint8_t Step50 = 0x36;
inline constexpr std::uint8_t Step500 = 0x37;
inline constexpr std::uint8_t ResetPress = 0x38;
// The launch's event and its seed.
inline constexpr std::size_t LaunchSize = 9;
}  // namespace JournalEvent

constexpr std::uint8_t CommandEvent(Command command) { return static_cast<std::uint8_t>(command); }
constexpr std::uint8_t RaiseEvent(Statistic statistic) {
  return static_cast<std::uint8_t>(JournalEvent::RaiseFirst + static_cast<int>(statistic));
}

// The journal's bytes as they travel in JSON and lie in the game's file:
// standard base64 with padding.
std::string JournalText(const std::string& bytes);
// The bytes of that text; none for one that is not base64.
std::optional<std::string> JournalBytes(std::string_view text);

// Where a part of the journal that starts at its beginning and holds at most
// `maxBytes` bytes ends between two events (a launch is never cut), so a
// long journal goes to the server in parts that each replay; at least one
// whole event, and all of it when it is no longer than that.
std::size_t JournalPartEnd(std::string_view bytes, std::size_t maxBytes);

// Writes a journal's events, folding a start into the command before it.
class JournalBuilder {
 public:
  JournalBuilder() = default;
  explicit JournalBuilder(std::string bytes) : bytes_(std::move(bytes)) {}

  void Launch(std::uint64_t seed);
  // A command that moved the battle on (one that Choose carried out).
  void Choose(Command command);
  void Start();
  // Any other one-byte event.
  void Add(std::uint8_t event);

  const std::string& Bytes() const { return bytes_; }
  // Drops the first `count` bytes (the part the server has replayed).
  void DropFront(std::size_t count);

 private:
  std::string bytes_;
  // Whether the last event is a command still waiting for its start.
  bool commandOpen_ = false;
};

}  // namespace rules
