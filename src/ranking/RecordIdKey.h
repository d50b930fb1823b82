#pragma once

#include <string>

namespace ranking {

// The pref key that keeps the id of the player's record on a board, per
// store: the id is the record's write key, so it goes back only to the
// server that issued it. The build's home store (the device, or the server
// the build ranks at when nothing else is named) keeps the key saves have
// always had, board_CLASS_objectId; any other server's id is kept apart,
// under board_CLASS_objectId@ORIGIN (ServerOrigin), and never read for
// another.
std::string RecordIdKey(const std::string& className, const std::string& storeOrigin,
                        const std::string& homeOrigin);

}  // namespace ranking
