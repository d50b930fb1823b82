#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Random.h"
#include "platform/storage/ValueFile.h"
#include "platform/storage/ValueStore.h"
#include "rules/BattleSeeds.h"
#include "rules/Journal.h"
#include "session/SessionState.h"

namespace platform {
class FlushWriter;
}

namespace services {

// What the ranking server gave the install when it registered. The key
// goes with the install's requests and is never shown or logged.
struct InstallIdentity {
  std::string installId;
  std::string installKey;
  rules::SeedSecret seedSecret{};
};

// The game's journal of its progress (rules/Journal.h), kept with the save
// in a file of its own, journal.dat (journal.prev the one before), through
// the same storage as the save, so the page keeps it too. It also keeps the
// install's identity from the server. The part the server has acknowledged
// is dropped: its derived progress is on the server.
//   {"format":1,"ints":{},"texts":{"events":BASE64,"from":"0",
//    "installId":HEX,"installKey":HEX,"seedSecret":HEX,"seededBattles":"0"}}
class JournalRecorder {
 public:
  explicit JournalRecorder(const std::filesystem::path& dataDir);
  JournalRecorder(const JournalRecorder&) = delete;
  JournalRecorder& operator=(const JournalRecorder&) = delete;

  void WriteInBackground(platform::FlushWriter& writer) { file_.WriteInBackground(writer); }
  void WaitForFlushes() { file_.WaitForFlushes(); }
  // Writes the journal if it changed since its last write. The app calls it
  // before each flush of the save (so the save never holds progress its
  // journal lacks) and at quit; of the scene starts only one that begins a
  // battle writes it at once, the others wait for it.
  void Flush();

  // A new process, with the seed of the rules' stream.
  void Launch(std::uint64_t seed);
  // A command that moved the battle on.
  void Choose(rules::Command command);
  // Any other event of the journal (a status press, a reward, ...).
  void Add(std::uint8_t event);
  // First in every battle-scene start: records it and, for a registered
  // install, gives a battle that begins here the seed of its number.
  void SceneStart(const game::SessionState& s, const platform::ValueStore& save,
                  platform::Random& dice);

  // The server's answer to the install's first send.
  void Register(InstallIdentity identity);
  // A transfer code's restore handed this install another's progress under
  // a new identity: the journal begins again with a launch of its own
  // (a new session, the rules' stream seeded anew), as the server's replay
  // of the new install does.
  void TakeOver(InstallIdentity identity, std::uint64_t launchSeed);
  const std::optional<InstallIdentity>& Identity() const { return identity_; }

  // What the server has not acknowledged yet: its bytes, and the count of
  // journal bytes before them.
  const std::string& Unacknowledged() const { return journal_.Bytes(); }
  std::uint64_t UnacknowledgedFrom() const { return from_; }
  // The server has replayed the journal through `replayedBytes`.
  void Acknowledge(std::uint64_t replayedBytes);

 private:
  platform::ValueFile file_;
  rules::JournalBuilder journal_;
  std::uint64_t from_ = 0;
  std::optional<InstallIdentity> identity_;
  rules::BattleCursor cursor_;
};

// The running game's journal; none until the app sets one (a test that
// plays the rules without the app journals nothing).
JournalRecorder* Journal();
void SetJournal(JournalRecorder* recorder);
// Adds the event to the running game's journal, if there is one.
void Record(std::uint8_t event);

}  // namespace services
