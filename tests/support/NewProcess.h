#pragma once

#include "session/ProcessRecords.h"

namespace testsupport {

// Puts every process-wide record back to its launch values, as a new
// process has them. Made first in a harness, so it runs before the game.
struct NewProcess {
  NewProcess() { game::Records().Reset(); }
};

}  // namespace testsupport
