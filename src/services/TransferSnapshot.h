#pragma once

#include <nlohmann/json.hpp>

namespace platform {
class PlainPrefs;
class SaveStore;
}  // namespace platform

namespace services {

// Everything of the player's progress as one document to carry to another
// install, and back:
//   {"save": <the save's values as its file holds them, unsigned>,
//    "records": {"board_HiScore_objectId": "<the board record's id>", ...}}
// The save is all of the signed store: levels, status, stage records (the
// gallery follows them), the tutorial flag. Of the preferences only the
// ranking's kept record ids go (every text key beginning "board_"), so the
// next send updates the same record; the message speed, the reminder and
// the sound stay as this install has them.
namespace TransferSnapshot {

nlohmann::json Take(const platform::SaveStore& save, const platform::PlainPrefs& prefs);

// Takes a snapshot in place of the progress held, checked as any save read
// from disk is; false, changing nothing, for one this version does not
// understand. The caller flushes: the save is then signed with this
// install's own key.
bool Apply(const nlohmann::json& snapshot, platform::SaveStore& save, platform::PlainPrefs& prefs);

}  // namespace TransferSnapshot

}  // namespace services
