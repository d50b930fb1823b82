#include "session/ProcessRecords.h"

namespace game {

ProcessRecords& Records() {
  static ProcessRecords records;
  return records;
}

SessionState& Session() { return Records().session; }

}  // namespace game
